// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The hang-up of dial-up links through NetworkManager, apart from the system bus it
// talks over, so that the choice of links can be tried against a stand-in.

// What the hang-up asks of NetworkManager.
class NetworkManagerBus {
public:
    virtual ~NetworkManagerBus() = default;
    // The object paths of the active connections, in NetworkManager's order; none
    // when NetworkManager cannot be asked.
    virtual QStringList ActiveConnections() = 0;
    // The type of an active connection ("gsm", "802-3-ethernet", ...); empty when it
    // cannot be read.
    virtual QString ConnectionType(const QString& activeConnection) = 0;
    // Asks NetworkManager to take the connection down; how that ends is not looked at.
    virtual void DeactivateConnection(const QString& activeConnection) = 0;
};

// True for the connection types of dial-up links: gsm, cdma, pppoe and ppp.
bool IsDialUpConnectionType(const QString& type);

// The active connections that are dial-up links, in NetworkManager's order.
QStringList DialUpConnections(NetworkManagerBus& bus);

// Deactivates every active dial-up link, in NetworkManager's order.
void HangUpDialUpConnections(NetworkManagerBus& bus);
