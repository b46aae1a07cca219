// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/DispatchSend.h"
#include "dispatch/ProductSettings.h"
#include "net/HttpClient.h"

#include <memory>

// One send of the window, for its worker thread. The job owns everything the post
// uses: a client of its own that starts with a copy of the window client's request
// record and time limits, the product settings, and the request prepared from the
// page's input. So the worker reads nothing of the window, and a setting changed on
// the window meanwhile (by a timer, say) changes nothing of a send under way.
class SendJob {
public:
    // Prepares the send on the calling thread, as PrepareSend does (asking the user for
    // a missing secret of their gateway there); what that raises goes through, and
    // nothing is sent then.
    SendJob(const HttpClient& settings, std::unique_ptr<HttpTransport> transport, const ProductSettings& product,
            const SendInput& input, const OperatorCodeReader& readOperatorCode, const UserGateways* gateways = nullptr);

    // Whether the send goes to one of the user's gateways, whose failure says why.
    bool toUserGateway() const { return send_.userGateway.has_value(); }

    // Posts the send, as PostPreparedSend does; for the worker thread.
    void Post();

private:
    HttpClient client_;
    const ProductSettings product_;
    PreparedSend send_;
};
