// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/SendJob.h"

// Prepares a send on the job's own client at construction, leaving Post only the posting.
SendJob::SendJob(const HttpClient& settings, std::unique_ptr<HttpTransport> transport, const ProductSettings& product,
                 const SendInput& input, const OperatorCodeReader& readOperatorCode, const UserGateways* gateways)
    : client_(std::move(transport)), product_(product) {
    // Copied before PrepareSend, which is handed client_ and must find these settings there.
    client_.Request = settings.Request;
    client_.timeouts = settings.timeouts;
    send_ = PrepareSend(client_, product_, input, readOperatorCode, gateways);
}

void SendJob::Post() { PostPreparedSend(client_, product_, send_); }
