// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/ApiRequest.h"

// Turns a request into its wire bytes, using one authority text for both the absolute target and
// Host: port 8080 shows in both, 443 under https in neither.
QString ApiRequest::authority() const {
    return effectivePort() != (https ? 443 : 80) ? QStringLiteral("%1:%2").arg(host).arg(port) : host;
}

QByteArray FrameApiRequest(const ApiRequest& request, bool absoluteTarget) {
    QByteArray out;
    const QByteArray authority = request.authority().toUtf8();
    out += request.method + ' ';
    if (absoluteTarget) out += (request.https ? "https://" : "http://") + authority;
    out += request.target + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    for (const auto& [name, value] : request.headers) out += name + ": " + value + "\r\n";
    // An empty body still sends "Content-Length: 0"; an absent one sends no such line.
    if (request.body) out += "Content-Length: " + QByteArray::number(request.body->size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (request.body) out += *request.body;
    return out;
}
