// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/UserGatewayRequest.h"

#include "dispatch/DispatchSend.h"
#include "platform/EscapeControls.h"
#include "platform/ZelvanoError.h"

#include <algorithm>

namespace {

const QString kMask = QStringLiteral("***");

// HTTP header names ignore case, so a gateway that lists "user-agent" keeps its own value and gets
// no second one from build.
bool namesHeader(const UserGateway& gateway, const char* name) {
    for (const TemplatePair& header : gateway.headers)
        if (header.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Recurses through a copy; member names and non-string values stay as they are. Rendering comes
// before WriteJson, so a quote in the message is text to escape and cannot end the JSON string.
JsonValue renderedJson(const JsonValue& value, const TemplateValues& values) {
    JsonValue out = value;
    if (out.isString()) out.text = GatewayTemplate::Parse(value.text).Render(values);
    for (JsonValue& item : out.items) item = renderedJson(item, values);
    for (JsonMember& member : out.members) member.value = renderedJson(member.value, values);
    return out;
}

// Needs gateway.basicAuth to be set. The receiver splits at the first colon: user "a:b" with
// password "c" would arrive as user "a" and password "b:c". The password itself may hold colons.
QByteArray basicCredentials(const UserGateway& gateway, const TemplateValues& values) {
    const QString user = gateway.basicAuth->first.Render(values);
    if (user.contains(QLatin1Char(':')))
        throw ZelvanoError(QStringLiteral("Имя для Basic-авторизации шлюза «%1» содержит «:»").arg(gateway.name));
    const QString password = gateway.basicAuth->second.Render(values);
    return "Basic " + EncodeInCharset(user + QLatin1Char(':') + password, gateway.charset).toBase64();
}

ApiRequest build(const UserGateway& gateway, const TemplateValues& values, bool masked) {
    ApiRequest request;
    request.method = gateway.method == GatewayMethod::Post ? "POST" : "GET";
    request.https = gateway.https;
    request.host = gateway.host;
    request.port = gateway.port;
    request.extraTrusted = gateway.caCertificates;
    request.target =
        gateway.target.Render(values, [&](const QString& v) { return PercentEncode(v, gateway.charset); }).toLatin1();

    for (const auto& [name, value] : gateway.headers) {
        const QString rendered = value.Render(values);
        // Checked after rendering, since a line break can come in with the message or a secret and
        // would end the header line early.
        if (std::any_of(rendered.begin(), rendered.end(), IsControlCharacter))
            throw ZelvanoError(QStringLiteral("Значение заголовка %1 шлюза «%2» содержит управляющий символ (перевод "
                                              "строки, табуляцию, ESC или другой)")
                                   .arg(name, gateway.name));
        request.headers.append({name.toLatin1(), EncodeInCharset(rendered, gateway.charset)});
    }
    if (gateway.basicAuth) {
        // Base64 would change a token so that unmasked could not find it; credentials using a
        // secret are therefore replaced whole.
        const bool hidden = masked && (gateway.basicAuth->first.uses(TemplatePiece::Kind::Secret) ||
                                       gateway.basicAuth->second.uses(TemplatePiece::Kind::Secret));
        request.headers.append(
            {QByteArray("Authorization"), hidden ? "Basic " + kMask.toLatin1() : basicCredentials(gateway, values)});
    }
    if (!namesHeader(gateway, "User-Agent"))
        request.headers.append({QByteArray("User-Agent"), QByteArray("Zelvano/" ZELVANO_VERSION_TEXT)});

    // A GET leaves with no body assigned; a POST with neither form nor JSON gets an empty one and
    // no default Content-Type.
    if (gateway.method != GatewayMethod::Post) return request;
    QByteArray contentType;
    if (gateway.form) {
        QStringList fields;
        for (const auto& [name, value] : *gateway.form) {
            const auto encode = [&](const QString& text) { return FormUrlEncode(text, gateway.charset); };
            fields.append(encode(name) + QLatin1Char('=') + encode(value.Render(values)));
        }
        request.body = fields.join(QLatin1Char('&')).toLatin1();
        contentType = gateway.charset == GatewayCharset::Windows1251
                          ? "application/x-www-form-urlencoded; charset=windows-1251"
                          : "application/x-www-form-urlencoded";
    } else if (gateway.json) {
        request.body = EncodeInCharset(
            WriteJson(renderedJson(*gateway.json, values), gateway.charset == GatewayCharset::Windows1251),
            gateway.charset);
        contentType = "application/json";
    } else {
        request.body = QByteArray();
    }
    if (!contentType.isEmpty() && !namesHeader(gateway, "Content-Type"))
        request.headers.append({QByteArray("Content-Type"), contentType});
    return request;
}

// Stands in for a secret while the request is built, then becomes "***": letters and
// digits only, so that no escaping changes it.
QString maskToken(int index) { return QStringLiteral("ZELVANOSECRET%1MASK").arg(index); }

// The "MASK" tail keeps tokens apart: ZELVANOSECRET1MASK does not occur inside
// ZELVANOSECRET10MASK, so replacing by rising index is sound.
QByteArray unmasked(QByteArray bytes, int count) {
    for (int i = 0; i < count; ++i) bytes.replace(maskToken(i).toLatin1(), kMask.toLatin1());
    return bytes;
}

}  // namespace

QString UserGatewayMessage(const QString& typed) {
    QString text = TrimMessage(typed);
    // The pair goes first: "a\r\nb\rc" becomes "a\nb\nc", while replacing single CRs first would
    // leave two breaks after "a".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

ApiRequest BuildUserGatewayRequest(const UserGateway& gateway, const QString& number, const QString& message,
                                   const QHash<QString, QString>& secrets) {
    return build(gateway, {number, message, secrets}, false);
}

ApiRequest BuildMaskedUserGatewayRequest(const UserGateway& gateway, const QString& number, const QString& message) {
    TemplateValues values{number, message, {}};
    const QStringList names = gateway.secretNames();
    for (int i = 0; i < names.size(); ++i) values.secrets.insert(names.at(i), maskToken(i));
    ApiRequest request = build(gateway, values, true);
    const auto count = static_cast<int>(names.size());
    // Masking waits until encoding is done, because asterisks put in earlier could be escaped
    // themselves.
    request.target = unmasked(request.target, count);
    for (auto& header : request.headers) header.second = unmasked(header.second, count);
    if (request.body) request.body = unmasked(*request.body, count);
    return request;
}
