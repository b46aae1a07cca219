// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The request record of the HTTP client: the header values of the next requests and
// the proxy. An empty field produces no header line.
struct HttpRequestRecord {
    QString Accept;
    QString AcceptCharset;
    QString AcceptEncoding;
    QString AcceptLanguage;
    QString From;
    QString Referer;
    QString UserAgent;
    QString Connection;
    QString ContentVersion;
    QString ContentEncoding;
    QString ContentLanguage;
    QString ContentType;
    QString Range;  // after "bytes="
    QString Username;
    QString Password;
    QString ProxyUsername;
    QString ProxyPassword;
    // Header lines written as they are, in the order they were appended, after the
    // others.
    QStringList ExtraHeaders;

    QString ProxyServer;  // empty: connect directly
    int ProxyPort = 0;
};

// The bytes of one request: the request line with the method, the target and the
// version ("1.0" for a POST, "1.1" for a GET), the Host line, the record's header
// lines in their fixed order, Content-Length when a body has a length, the extra
// lines, an empty line and the body, each body line followed by CR LF. Text goes out
// in Windows-1251; a character it cannot hold is a ZelvanoError.
// `body` is null for a GET.
QByteArray FrameHttpRequest(const HttpRequestRecord& record, const QString& target, const QString& host,
                            const QStringList* body, bool throughProxy);
