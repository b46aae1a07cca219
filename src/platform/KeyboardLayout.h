// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keyboard layouts of the user's session.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // Makes the Russian layout the one the program's typing uses, where the platform
    // allows it; otherwise does nothing. The program asks once per start and looks at
    // no result, so this never fails.
    virtual void ActivateRussianLayout() noexcept = 0;
};
