// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Shell.h"

#include <QStringList>

// A Shell double that records the targets it was asked to open, in order; without
// opens, the desktop has no program for any of them.
class RecordingShell : public Shell {
public:
    bool Open(const QString& target) override {
        opened.append(target);
        return opens;
    }

    QStringList opened;
    bool opens = true;
};
