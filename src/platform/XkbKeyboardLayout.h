// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyboardLayout.h"

// The keyboard layout on an X11 display: when the user's XKB groups include the
// Russian layout, that group is locked, as the keyboard's own group switch would. On
// any other display (Wayland, offscreen) and without a Russian group: nothing.
class XkbKeyboardLayout : public KeyboardLayout {
public:
    void ActivateRussianLayout() noexcept override;
};
