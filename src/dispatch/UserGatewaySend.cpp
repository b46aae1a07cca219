#include "dispatch/UserGatewaySend.h"

#include "dispatch/UserGatewayReply.h"
#include "dispatch/UserGatewayRequest.h"
#include "gateways/GatewaySecrets.h"
#include "net/HttpClient.h"
#include "net/SendUncertainError.h"
#include "platform/ZelvanoError.h"

#include <algorithm>

void CheckUserGatewayNumber(const UserGateway& gateway, const QString& number) {
    if (!IsUserGatewayNumber(number))
        throw ZelvanoError(QStringLiteral("Номер «%1» не годится для шлюза «%2»: нужно от %3 до %4 цифр")
                               .arg(number, gateway.name)
                               .arg(kUserGatewayNumberMinDigits)
                               .arg(kUserGatewayNumberMaxDigits));
}

PreparedGatewaySend PrepareGatewaySend(const UserGateway& gateway, const QString& number, const QString& typedMessage,
                                       GatewaySecrets& secrets, const QList<QSslCertificate>& extraTrusted) {
    CheckUserGatewayNumber(gateway, number);
    const QHash<QString, QString> values = secrets.Collect(gateway);
    PreparedGatewaySend send{gateway, {}, values.values()};
    try {
        send.request = BuildUserGatewayRequest(gateway, number, UserGatewayMessage(typedMessage), values);
    } catch (const ZelvanoError& e) {
        throw ZelvanoError(WithoutSecrets(e.message(), send.secrets));
    }
    send.request.extraTrusted += extraTrusted;
    return send;
}

void PostGatewaySend(HttpClient& client, const PreparedGatewaySend& send) {
    GatewayVerdict verdict;
    try {
        verdict = JudgeGatewayReply(send.gateway, client.Exchange(send.request));
    } catch (const SendUncertainError& e) {
        throw SendUncertainError(WithoutSecrets(e.message(), send.secrets));
    } catch (const ZelvanoError& e) {
        throw ZelvanoError(WithoutSecrets(e.message(), send.secrets));
    }
    if (!verdict.sent) throw ZelvanoError(WithoutSecrets(verdict.reason, send.secrets));
}

QString WithoutSecrets(QString text, const QStringList& secrets) {
    // The longest first, so that a secret inside another goes with it.
    QStringList ordered = secrets;
    std::sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : ordered)
        if (!secret.isEmpty()) text.replace(secret, QStringLiteral("***"));
    return text;
}
