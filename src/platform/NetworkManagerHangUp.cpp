// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NetworkManagerHangUp.h"

bool IsDialUpConnectionType(const QString& type) {
    // The match is exact, letter case included. The empty type of a connection that could not be
    // read matches none of these, so such a connection is left up.
    for (const char* dialUp : {"gsm", "cdma", "pppoe", "ppp"})
        if (type == QLatin1String(dialUp)) return true;
    return false;
}

QStringList DialUpConnections(NetworkManagerBus& bus) {
    QStringList chosen;
    for (const QString& connection : bus.ActiveConnections())
        if (IsDialUpConnectionType(bus.ConnectionType(connection))) chosen.append(connection);
    return chosen;
}

void HangUpDialUpConnections(NetworkManagerBus& bus) {
    // The list is complete before the first deactivation.
    for (const QString& connection : DialUpConnections(bus)) bus.DeactivateConnection(connection);
}
