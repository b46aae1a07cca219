#pragma once

#include "platform/Shell.h"

#include <QStringList>

// A Shell double that records the targets it was asked to open, in order.
class RecordingShell : public Shell {
public:
    void Open(const QString& target) override { opened.append(target); }

    QStringList opened;
};
