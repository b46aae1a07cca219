// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/NetworkAddress.h"

#include <algorithm>

// Checks host names character by character and joins a host and port into one text for display.
bool IsHostNameOrIPv4(const QString& text) {
    const auto hostCharacter = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.';
    };
    // all_of is true for an empty range, so empty text needs its own test.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), hostCharacter);
}

QString EndpointText(const QString& host, int port) {
    // A colon in the host is what marks it as IPv6.
    const QString shown = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shown + QLatin1Char(':') + QString::number(port);
}
