// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/HttpRequestFrame.h"

#include "platform/Cp1251.h"

namespace {

// Turns a request record into the bytes of one request. The body is encoded first, because
// Content-Length counts encoded bytes; the head is then built in the output buffer and the body
// appended last. Text lines share one helper that encodes them to Windows-1251 and ends them with
// CR LF.
void addLine(QByteArray& out, const QString& line) {
    out.append(Cp1251::fromUnicode(line));
    out.append("\r\n");
}

// The name literal carries its own separator, so the value follows it directly; an empty value
// drops the whole line, name included.
void addHeader(QByteArray& out, const char* name, const QString& value) {
    if (value.isEmpty()) return;
    out.append(name);
    addLine(out, value);
}

// The record's plain header lines, in the order they go out, before Content-Length.
struct HeaderField {
    const char* name;
    QString HttpRequestRecord::*value;
};
constexpr HeaderField kHeaderFields[] = {
    {"Accept: ", &HttpRequestRecord::Accept},
    {"Accept-Charset: ", &HttpRequestRecord::AcceptCharset},
    {"Accept-Encoding: ", &HttpRequestRecord::AcceptEncoding},
    {"Accept-Language: ", &HttpRequestRecord::AcceptLanguage},
    {"From: ", &HttpRequestRecord::From},
    {"Referer: ", &HttpRequestRecord::Referer},
    {"User-Agent: ", &HttpRequestRecord::UserAgent},
    {"Connection: ", &HttpRequestRecord::Connection},
    {"Content-Version: ", &HttpRequestRecord::ContentVersion},
    {"Content-Encoding: ", &HttpRequestRecord::ContentEncoding},
    {"Content-Language: ", &HttpRequestRecord::ContentLanguage},
    {"Content-Type: ", &HttpRequestRecord::ContentType},
};

// The pair is encoded to Windows-1251 before Base64: user "a" with password "b" gives "Basic
// YTpi".
QString basicCredentials(const QString& user, const QString& password) {
    return QStringLiteral("Basic ") +
           QString::fromLatin1(Cp1251::fromUnicode(user + QLatin1Char(':') + password).toBase64());
}

}  // namespace

QByteArray FrameHttpRequest(const HttpRequestRecord& r, const QString& target, const QString& host,
                            const QStringList* body, bool throughProxy) {
    QByteArray content;
    if (body)
        for (const QString& line : *body) addLine(content, line);

    QByteArray out;
    out.reserve(512 + content.size());
    addLine(out, (body ? QStringLiteral("POST ") : QStringLiteral("GET ")) + target +
                     (body ? QStringLiteral(" HTTP/1.0") : QStringLiteral(" HTTP/1.1")));
    addLine(out, QStringLiteral("Host: ") + host);
    for (const HeaderField& field : kHeaderFields) addHeader(out, field.name, r.*field.value);
    // Tests the encoded bytes, not the pointer: one empty body line is still CR LF and gives a
    // length of 2, while an empty list gives no Content-Length though the method stays POST.
    if (!content.isEmpty()) addHeader(out, "Content-Length: ", QString::number(content.size()));
    // The literal ends in "bytes=", so a Range of "0-99" goes out as "Range: bytes=0-99".
    addHeader(out, "Range: bytes=", r.Range);
    if (!r.Username.isEmpty()) addHeader(out, "Authorization: ", basicCredentials(r.Username, r.Password));
    // Left out on a direct connection, where the proxy's password would otherwise reach the server
    // itself.
    if (throughProxy && !r.ProxyUsername.isEmpty())
        addHeader(out, "Proxy-Authorization: ", basicCredentials(r.ProxyUsername, r.ProxyPassword));
    for (const QString& line : r.ExtraHeaders) addLine(out, line);
    out.append("\r\n");
    out.append(content);
    return out;
}
