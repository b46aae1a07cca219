// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Shell.h"

// The shell of the desktop the program runs on: the target goes to the desktop's URL
// opener (the mail program for "mailto:", the browser for a web address) as ShellUrl
// makes it, and the opener runs on its own.
class DesktopShell : public Shell {
public:
    bool Open(const QString& target) override;
};
