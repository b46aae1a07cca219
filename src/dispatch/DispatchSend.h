// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/GatewayRequest.h"
#include "dispatch/SendStamp.h"
#include "dispatch/UserGatewaySend.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class GatewayCatalogue;
class GatewaySecrets;
class HttpClient;
struct ProductSettings;

// One message to one recipient, as the send reads it from the window.
struct SendInput {
    int recipientKind = kNoRecipient;  // a RecipientKind
    int operatorCode = 0;              // the entry's OperatorCode; not used for the developers
    QString number;                    // not used for the developers
    QString message;                   // as typed, untrimmed
    SendStamp stamp;
};

// The user's own gateways as a send reaches them: their catalogue, where their secrets
// come from, and what an https gateway may trust besides the system's store.
struct UserGateways {
    const GatewayCatalogue& catalogue;
    GatewaySecrets& secrets;
    QList<QSslCertificate> extraTrusted;
};

// A send made ready: for a built-in gateway the common request settings are on the
// client and the body is built; for a user's gateway its request is.
struct PreparedSend {
    std::optional<GatewayRequest> request;  // empty when no built-in gateway serves the recipient
    std::optional<PreparedGatewaySend> userGateway;
    QString unserved;  // when neither serves: why
    QStringList body;
};

// How a send ended: the gateway took the message, surely did not, or may have (the
// request went out and its reply could not be read whole; see SendUncertainError).
enum class SendState { Sent, NotSent, Uncertain };

struct SendOutcome {
    SendState state = SendState::NotSent;
    QString reason;  // why not, or why unknown; empty when sent

    bool sent() const { return state == SendState::Sent; }
};

// The message with every line break as CR LF, the way a Windows text box holds it.
QString WithWindowsLineBreaks(const QString& message);

// The message with every character of code 32 or less removed from both ends.
QString TrimMessage(const QString& message);

// The header values every send puts on the client after the build, in their order.
void ApplyCommonRequestSettings(HttpClient& client);

// Reads the OperatorCode of the address book entry a send goes to.
using OperatorCodeReader = std::function<int()>;

// Reads the OperatorCode of an address book entry with readOperatorCode (for no other
// recipient; what it raises goes through). A code that is the id of one of the user's
// gateways makes that gateway's send ready (see PrepareGatewaySend), when `gateways`
// is given; an id whose file is gone or broken is then a ZelvanoError saying so.
// Otherwise: trims and encodes the message, empties the client's
// extra header list, builds the recipient's request and applies the common settings;
// a message with a character Windows-1251 cannot hold is a ZelvanoError naming it.
// Nothing is sent when this fails.
PreparedSend PrepareSend(HttpClient& client, const ProductSettings& product, const SendInput& input,
                         const OperatorCodeReader& readOperatorCode, const UserGateways* gateways = nullptr);
// The same with the OperatorCode the input holds.
PreparedSend PrepareSend(HttpClient& client, const ProductSettings& product, const SendInput& input,
                         const UserGateways* gateways = nullptr);

// Posts a prepared send; for the gateway that wants it, fetches the site's style sheet
// afterwards and ignores how that fetch ends; a user's gateway's reply is judged by
// its rules. A failed post is a ZelvanoError, and so is a recipient no gateway serves,
// before anything is posted: both are failures of the send itself. A post whose reply
// could not be read whole is a SendUncertainError.
void PostPreparedSend(HttpClient& client, const ProductSettings& product, const PreparedSend& send);

// The style sheet fetch that follows a post to the MegaFon North-West gateway. A
// failure is a ZelvanoError, which the send ignores.
void FollowUpFetch(HttpClient& client, const ProductSettings& product);

// PrepareSend and PostPreparedSend, every failure turned into the outcome: not sent,
// or uncertain for a SendUncertainError, with its reason.
SendOutcome DispatchSend(HttpClient& client, const ProductSettings& product, const SendInput& input,
                         const UserGateways* gateways = nullptr);
