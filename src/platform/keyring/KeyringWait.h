// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// What the user sees while the keyring takes longer than a moment to answer: it may be
// asking its own password in a window of its own. The keyring calls Begin once a call
// has waited that moment and End when the call is over, whichever way it ended.
class KeyringWait {
public:
    virtual ~KeyringWait() = default;

    // cancel stops the wait: the call then fails as stopped by the user.
    virtual void Begin(std::function<void()> cancel) = 0;
    virtual void End() = 0;
};
