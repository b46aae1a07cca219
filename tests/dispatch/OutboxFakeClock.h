// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/OutboxSender.h"

#include <algorithm>

// A clock that jumps to the time waited for: a test of back-off and pacing waits for
// nothing. Times are read as milliseconds since its start.
struct OutboxFakeClock {
    static constexpr qint64 kStart = 1'000'000;
    qint64 now = kStart;

    qint64 elapsed() const { return now - kStart; }

    OutboxClock clock() {
        return {[this] { return now; },
                [this](qint64 until) {
                    now = std::max(now, until);
                    return true;
                },
                [] {}};
    }
};
