// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The machine's dial-up links: modem, mobile and PPPoE connections.
class DialUp {
public:
    virtual ~DialUp() = default;
    // Ends every active dial-up link of the machine, not only one the program opened,
    // without waiting for the links to go down. Where the platform offers no way to do
    // it, nothing. Never fails, reports nothing, and returns within a few seconds at most.
    virtual void HangUpAllConnections() noexcept = 0;
};
