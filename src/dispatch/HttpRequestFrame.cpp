/*
 * Builds the bytes of a whole HTTP request: request line, headers in a fixed order, an empty line
 * and the body. Text goes through addLine, which encodes it and ends it with CRLF, while addHeader
 * leaves out a header whose value is empty. The body is encoded first, because its length in bytes
 * goes into the headers.
 */
#include "dispatch/HttpRequestFrame.h"

#include "platform/Cp1251.h"

namespace {

void addLine(QByteArray& out, const QString& line) {
    out.append(Cp1251::fromUnicode(line));
    out.append("\r\n");
}

void addHeader(QByteArray& out, const char* name, const QString& value) {
    if (value.isEmpty()) return;
    out.append(name);
    addLine(out, value);
}

QString basicCredentials(const QString& user, const QString& password) {
    // The pair is encoded to bytes before Base64: user "a" with password "b" gives "a:b" and then
    // "YTpi".
    return QStringLiteral("Basic ") +
           QString::fromLatin1(Cp1251::fromUnicode(user + QLatin1Char(':') + password).toBase64());
}

}  // namespace

QByteArray FrameHttpRequest(const HttpRequestRecord& r, const QString& target, const QString& host,
                            const QStringList* body, bool throughProxy) {
    QByteArray content;
    // The pointer decides the method: null makes a GET, a list, even an empty one, a POST.
    if (body)
        for (const QString& line : *body) addLine(content, line);

    QByteArray out;
    out.reserve(512 + content.size());
    addLine(out, (body ? QStringLiteral("POST ") : QStringLiteral("GET ")) + target +
                     (body ? QStringLiteral(" HTTP/1.0") : QStringLiteral(" HTTP/1.1")));
    addLine(out, QStringLiteral("Host: ") + host);
    addHeader(out, "Accept: ", r.Accept);
    addHeader(out, "Accept-Charset: ", r.AcceptCharset);
    addHeader(out, "Accept-Encoding: ", r.AcceptEncoding);
    addHeader(out, "Accept-Language: ", r.AcceptLanguage);
    addHeader(out, "From: ", r.From);
    addHeader(out, "Referer: ", r.Referer);
    addHeader(out, "User-Agent: ", r.UserAgent);
    addHeader(out, "Connection: ", r.Connection);
    addHeader(out, "Content-Version: ", r.ContentVersion);
    addHeader(out, "Content-Encoding: ", r.ContentEncoding);
    addHeader(out, "Content-Language: ", r.ContentLanguage);
    addHeader(out, "Content-Type: ", r.ContentType);
    // Counts encoded bytes with the line ends: the lines "a=1" and "b=2" make 10.
    if (!content.isEmpty()) addHeader(out, "Content-Length: ", QString::number(content.size()));
    addHeader(out, "Range: bytes=", r.Range);
    if (!r.Username.isEmpty()) addHeader(out, "Authorization: ", basicCredentials(r.Username, r.Password));
    if (throughProxy && !r.ProxyUsername.isEmpty())
        addHeader(out, "Proxy-Authorization: ", basicCredentials(r.ProxyUsername, r.ProxyPassword));
    // These go out as they stand, so each has to be a complete header line; an empty one would end
    // the headers.
    for (const QString& line : r.ExtraHeaders) addLine(out, line);
    out.append("\r\n");
    out.append(content);
    return out;
}
