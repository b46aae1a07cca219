// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The desktop's shell: opens a target text, a "mailto:" letter, a web address or a
// folder, with whatever program the desktop has for it.
class Shell {
public:
    virtual ~Shell() = default;
    // False when the desktop has no program to open the target with.
    virtual bool Open(const QString& target) = 0;
};
