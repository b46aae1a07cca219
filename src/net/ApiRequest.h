// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

// A request to a web API of today, as a user's gateway sends it: HTTP/1.1 on a
// connection of its own, closed after the reply. Unlike the built-in gateways' requests
// it names its own headers; the client adds only Host, Content-Length and
// "Connection: close".
struct ApiRequest {
    QByteArray method;  // "GET" or "POST"
    bool https = false;
    QString host;
    std::uint16_t port = 0;  // 0: the scheme's own
    QByteArray target;       // the path and the query, ASCII
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;       // a POST's, empty or not
    QList<QSslCertificate> extraTrusted;  // trusted for this request besides the system's

    std::uint16_t effectivePort() const { return port != 0 ? port : (https ? 443 : 80); }
    // The Host header's value: the host, with the port when it is not the scheme's own.
    QString authority() const;
};

// The request's bytes: the request line (with the absolute URL as the target when an
// http request goes through a proxy), Host, the request's headers in their order,
// Content-Length when there is a body, "Connection: close", an empty line, the body.
QByteArray FrameApiRequest(const ApiRequest& request, bool absoluteTarget);
