// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyboardLayout.h"

// A KeyboardLayout double that counts the requests for the Russian layout.
class RecordingKeyboardLayout : public KeyboardLayout {
public:
    void ActivateRussianLayout() noexcept override { ++russianRequests; }

    int russianRequests = 0;
};
