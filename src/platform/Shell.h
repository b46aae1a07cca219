#pragma once

#include <QString>

// The desktop's shell: opens a target text, a "mailto:" letter or a web address, with
// whatever program the desktop has for it. Nothing comes back: when nothing can open
// the target, nothing happens.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void Open(const QString& target) = 0;
};
