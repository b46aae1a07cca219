// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialUp.h"

#include <functional>

// A DialUp double that counts the hang-ups; a test may run a step of its own at each
// (to see what had happened by then).
class RecordingDialUp : public DialUp {
public:
    void HangUpAllConnections() noexcept override {
        ++hangUps;
        if (onHangUp) onHangUp();
    }

    int hangUps = 0;
    std::function<void()> onHangUp;
};
