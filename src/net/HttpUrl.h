// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// An http URL as the client takes it apart: the scheme before "://", the host up to
// the next "/" (a colon in it starts a port), and the request target from that "/"
// on, query included and any "#..." cut off; "/" when nothing follows the host.
struct HttpUrl {
    QString scheme;
    QString host;
    std::uint16_t port = 0;  // 0 when the URL names none
    QString target;
};

// A URL without "://", without a host, or with a port that is not 1 to 65535 is a
// ZelvanoError.
HttpUrl ParseHttpUrl(const QString& url);
