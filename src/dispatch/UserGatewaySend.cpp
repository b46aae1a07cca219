// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/UserGatewaySend.h"

#include "dispatch/UserGatewayReply.h"
#include "dispatch/UserGatewayRequest.h"
#include "gateways/GatewaySecrets.h"
#include "net/GatewayBusyError.h"
#include "net/HttpClient.h"
#include "net/SendUncertainError.h"
#include "net/ServerTextError.h"
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

// Prepares a message for a user's gateway and posts it, keeping secrets out of the errors that
// quote the server. PrepareGatewaySend must come first: it validates the input, collects the
// secrets, builds the request and derives the mask from both. PostGatewaySend then exchanges that
// request and turns the reply into a normal return or an exception, using the stored mask for
// failures and verdicts alike.
void CheckUserGatewayNumber(const UserGateway& gateway, const QString& number) {
    if (!IsUserGatewayNumber(number))
        throw ZelvanoError(QStringLiteral("Номер «%1» не годится для шлюза «%2»: нужно от %3 до %4 цифр")
                               .arg(number, gateway.name)
                               .arg(kUserGatewayNumberMinDigits)
                               .arg(kUserGatewayNumberMaxDigits));
}

namespace {

// Said without the character, which is part of the secret.
void checkSecretsFitCharset(const UserGateway& gateway, const QHash<QString, QString>& values) {
    if (gateway.charset != GatewayCharset::Windows1251) return;
    for (const QString& name : gateway.secretNames())
        if (Cp1251::firstUnencodable(values.value(name)) >= 0)
            throw ZelvanoError(QStringLiteral("Ключ «%1» шлюза «%2» содержит символ, которого нет в кодировке "
                                              "windows-1251")
                                   .arg(name, gateway.name));
}

// The token of the request's Basic credentials when they hold a secret, else empty.
QString secretBasicCredentials(const UserGateway& gateway, const ApiRequest& request) {
    if (!gateway.basicAuth || (!gateway.basicAuth->first.uses(TemplatePiece::Kind::Secret) &&
                               !gateway.basicAuth->second.uses(TemplatePiece::Kind::Secret)))
        return {};
    // Read back from the built request, so the mask gets the encoded form as sent; the plain
    // secret does not appear in Base64. Skipping the 6 characters of "Basic " turns "Basic dTpw"
    // into "dTpw".
    for (const auto& [name, value] : request.headers)
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 && value.startsWith("Basic "))
            return QString::fromLatin1(value.mid(6));
    return {};
}

// The failure's message with what it quotes of the gateway's text through the mask.
QString maskedMessage(const ServerTextError& failure, const SecretMask& mask) {
    // A message without a quote passes unchanged. When the mask returns no text for a quote, a
    // note takes the quote's place.
    if (!failure.quotes()) return failure.message();
    const std::optional<QString> quote = mask.quote(failure.quote());
    return quote ? failure.quoting(*quote) : failure.withNote(SecretMask::WithheldNote());
}

}  // namespace

PreparedGatewaySend PrepareGatewaySend(const UserGateway& gateway, const QString& number, const QString& typedMessage,
                                       GatewaySecrets& secrets, const QList<QSslCertificate>& extraTrusted) {
    // The number comes first, so a bad one fails before the user is asked for secrets.
    CheckUserGatewayNumber(gateway, number);
    const QHash<QString, QString> values = secrets.Collect(gateway);
    checkSecretsFitCharset(gateway, values);
    PreparedGatewaySend send{
        gateway, BuildUserGatewayRequest(gateway, number, UserGatewayMessage(typedMessage), values), {}};
    // The mask starts empty because it needs the Basic token of the finished request.
    send.mask = SecretMask(gateway, values.values(), secretBasicCredentials(gateway, send.request));
    send.request.extraTrusted += extraTrusted;
    return send;
}

void PostGatewaySend(HttpClient& client, const PreparedGatewaySend& send) {
    HttpReply reply;
    // maskedMessage takes both types as ServerTextError, so the uncertain case must be caught
    // first or it would be rethrown as a plain failure.
    try {
        reply = client.Exchange(send.request);
    } catch (const SendUncertainError& e) {
        throw SendUncertainError(maskedMessage(e, send.mask));
    } catch (const ServerTextError& e) {
        throw ZelvanoError(maskedMessage(e, send.mask));
    }
    const GatewayVerdict verdict = JudgeGatewayReply(send.gateway, reply, send.mask);
    // An accepting verdict wins over the status code: a 503 judged as sent still returns normally.
    if (verdict.sent) return;
    // The gateway asked to be tried later: a caller that may repeat the post tells it apart.
    if (reply.statusCode == 429 || reply.statusCode == 503)
        throw GatewayBusyError(verdict.reason, reply.retryAfterSeconds);
    throw ZelvanoError(verdict.reason);
}
