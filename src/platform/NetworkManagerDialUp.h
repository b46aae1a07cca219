// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialUp.h"

// The dial-up links as NetworkManager keeps them, over the system bus: every active
// connection of a dial-up type (gsm, cdma, pppoe, ppp) is deactivated. Without a
// system bus, or without NetworkManager on it, nothing happens; NetworkManager is
// never started for it. All the calls of one hang-up share a time limit of 2 s.
class NetworkManagerDialUp : public DialUp {
public:
    void HangUpAllConnections() noexcept override;
};
