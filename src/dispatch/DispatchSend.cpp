// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/DispatchSend.h"

#include "dispatch/FormEncode.h"
#include "dispatch/ProductSettings.h"
#include "gateways/GatewayCatalogue.h"
#include "net/HttpClient.h"
#include "net/SendUncertainError.h"
#include "platform/ZelvanoError.h"

namespace {

// Takes one message to one recipient from raw input to a final outcome. A send is first prepared,
// which picks a user's gateway or a built-in one, and then posted; DispatchSend joins both steps
// and turns their failures into a result. The client's Request record is shared state: for a
// built-in gateway the preparation leaves the Referer and headers there for the post, so a
// prepared send has to be posted on the same client before another is prepared.
const QString kUserAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)");
const QString kProxyKeepAlive = QStringLiteral("Proxy-Connection: Keep-Alive");

}  // namespace

QString WithWindowsLineBreaks(const QString& message) {
    QString out;
    out.reserve(message.size() + 8);
    for (qsizetype i = 0; i < message.size(); ++i) {
        const QChar c = message.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
            // A lone CR, a lone LF and a CR LF pair each give one break; skipping the LF here
            // keeps the pair from giving two.
            if (c == QLatin1Char('\r') && i + 1 < message.size() && message.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString TrimMessage(const QString& message) {
    // For text made only of blanks the first loop stops at end, the second does not run and the
    // result is empty.
    qsizetype begin = 0;
    qsizetype end = message.size();
    while (begin < end && message.at(begin).unicode() <= 32) ++begin;
    while (end > begin && message.at(end - 1).unicode() <= 32) --end;
    return message.mid(begin, end - begin);
}

void ApplyCommonRequestSettings(HttpClient& client) {
    HttpRequestRecord& r = client.Request;
    r.Accept = QStringLiteral(
        "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
        "application/vnd.ms-excel, application/msword, */*");
    // Appended, not assigned, so a header line the build has already added stays in front.
    r.ExtraHeaders.append(kProxyKeepAlive);
    r.ExtraHeaders.append(QStringLiteral("Pragma: no-cache"));
    r.AcceptEncoding = QStringLiteral("gzip, deflate");
    r.AcceptLanguage = QStringLiteral("ru");
    r.UserAgent = kUserAgent;
    r.ContentType = QStringLiteral("application/x-www-form-urlencoded");
}

PreparedSend PrepareSend(HttpClient& client, const ProductSettings& product, const SendInput& input,
                         const OperatorCodeReader& readOperatorCode, const UserGateways* gateways) {
    PreparedSend send;
    const bool fromAddressBook = input.recipientKind == kAddressBookRecipient;
    const int operatorCode = fromAddressBook ? readOperatorCode() : 0;
    if (fromAddressBook && gateways && IsUserGatewayId(operatorCode)) {
        const UserGateway* gateway = gateways->catalogue.Find(operatorCode);
        if (!gateway) throw ZelvanoError(gateways->catalogue.missingText(operatorCode));
        send.userGateway =
            PrepareGatewaySend(*gateway, input.number, input.message, gateways->secrets, gateways->extraTrusted);
        return send;
    }

    const QString message = WithWindowsLineBreaks(input.message);
    const QString encoded = FormEncode(TrimMessage(message));
    // Has to come before the build, which may append a header of its own: cleared later, that line
    // would be lost; not cleared, the lines of the previous send would go out again.
    client.Request.ExtraHeaders.clear();
    // The build gets the untrimmed message for its length and the trimmed one as encoded text: "
    // Hi " goes out as "Hi" with a length of 4.
    send.request = BuildGatewayRequest(product, input.recipientKind, operatorCode, input.number, message, encoded,
                                       input.stamp, send.body, client);
    if (!send.request)
        send.unserved = fromAddressBook
                            ? QStringLiteral("Неизвестный код оператора %1: шлюза для него нет").arg(operatorCode)
                            : QStringLiteral("Получатель не выбран: сообщение некуда отправить");
    ApplyCommonRequestSettings(client);
    return send;
}

PreparedSend PrepareSend(HttpClient& client, const ProductSettings& product, const SendInput& input,
                         const UserGateways* gateways) {
    // The lambda can hold input by reference because it is called before this call returns.
    return PrepareSend(
        client, product, input, [&input] { return input.operatorCode; }, gateways);
}

void FollowUpFetch(HttpClient& client, const ProductSettings& product) {
    HttpRequestRecord& r = client.Request;
    const QString site = QStringLiteral("http://") + product.MegafonNwHost;
    r.ExtraHeaders.clear();
    r.AcceptLanguage = QStringLiteral("ru");
    r.AcceptEncoding = QStringLiteral("gzip, deflate");
    r.Accept = QStringLiteral("*/*");
    r.Referer = site + QStringLiteral("/cgi-bin/sms/smsgate");
    r.UserAgent = kUserAgent;
    r.ExtraHeaders.append(kProxyKeepAlive);
    QByteArray response;
    client.Get(site + QStringLiteral("/gsm.css"), response);
}

void PostPreparedSend(HttpClient& client, const ProductSettings& product, const PreparedSend& send) {
    if (send.userGateway) {
        PostGatewaySend(client, *send.userGateway);
        return;
    }
    if (!send.request) throw ZelvanoError(send.unserved);
    QByteArray response;
    // Post reports failure by throwing, so the reply bytes are not looked at here.
    client.Post(send.request->targetUrl, send.body, response);
    if (!send.request->followUp) return;
    // An error let through from the fetch would make DispatchSend report a message already posted
    // as not sent.
    try {
        FollowUpFetch(client, product);
    } catch (const ZelvanoError&) {
        // The style sheet only makes the visit look like a browser's; the message is sent.
    }
}

SendOutcome DispatchSend(HttpClient& client, const ProductSettings& product, const SendInput& input,
                         const UserGateways* gateways) {
    try {
        PostPreparedSend(client, product, PrepareSend(client, product, input, gateways));
        return {SendState::Sent, {}};
    } catch (const SendUncertainError& e) {
        return {SendState::Uncertain, e.message()};
    } catch (const ZelvanoError& e) {
        return {SendState::NotSent, e.message()};
    }
}
