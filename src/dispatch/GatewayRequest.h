// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/RecipientKind.h"
#include "dispatch/SendStamp.h"

#include <QString>
#include <QStringList>

#include <optional>

struct ProductSettings;
class HttpClient;

// The body layouts of the gateways' web forms.
enum class GatewayForm { MtsSpbForm, MtsCgiForm, MtsNskForm, MegafonNwForm, MegafonMskForm, BeelineForm, KyivstarForm };

// The form of the gateway that serves a recipient: by the OperatorCode for an address
// book entry, MtsSpbForm for the developers. Empty for any other kind or code.
std::optional<GatewayForm> GatewayFormFor(int recipientKind, int operatorCode);

// What one build leaves behind for the send.
struct GatewayRequest {
    QString targetUrl;  // "http://", the host, the path
    QString referer;
    QString bodyLine;         // the one line of the form body
    QString extraHeaderLine;  // empty but for OperatorCode 7
    bool followUp = false;    // OperatorCode 6: fetch the site's style sheet afterwards
};

// The request for a recipient. `number` is the recipient's number (the developers'
// entry uses DevelopersNumber instead), `message` the message as the user typed it,
// untrimmed, with CR LF line breaks (its length goes into the body), `encoded` the
// trimmed message after FormEncode. Empty for a kind or code that no gateway serves.
std::optional<GatewayRequest> MakeGatewayRequest(const ProductSettings& product, int recipientKind, int operatorCode,
                                                 const QString& number, const QString& message, const QString& encoded,
                                                 const SendStamp& stamp);

// MakeGatewayRequest, put in place: sets the client's Referer, appends the body line
// to `body` and the extra header line to the client's extra header list. Touches
// nothing when no gateway serves the recipient.
std::optional<GatewayRequest> BuildGatewayRequest(const ProductSettings& product, int recipientKind, int operatorCode,
                                                  const QString& number, const QString& message, const QString& encoded,
                                                  const SendStamp& stamp, QStringList& body, HttpClient& client);
