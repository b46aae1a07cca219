// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// A place to connect to: a host name or address, and a port.
struct NetworkEndpoint {
    QString host;
    std::uint16_t port = 0;
};

// Where the program's outgoing connections really go. The desktop connects where it
// is asked to; the tests keep every connection on the loopback interface.
class NetworkRoute {
public:
    virtual ~NetworkRoute() = default;
    // Called on whichever thread makes the connection.
    virtual NetworkEndpoint Route(const NetworkEndpoint& asked) = 0;
};

// The desktop's route: every connection goes where it was asked to.
class DirectRoute : public NetworkRoute {
public:
    NetworkEndpoint Route(const NetworkEndpoint& asked) override { return asked; }
};
