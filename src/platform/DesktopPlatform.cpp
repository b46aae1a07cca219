// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopPlatform.h"

// dialogs_ is built from help_, so help_ must stay declared before it; setMainWindow later
// supplies their owner window.
DesktopPlatform::DesktopPlatform(const QString& applicationTitle, const QString& helpFile)
    : help_(helpFile), dialogs_(applicationTitle, help_) {}

void DesktopPlatform::setMainWindow(QWidget* window) {
    help_.setOwner(window);
    dialogs_.setOwner(window);
    keyringWait_.setOwner(window);
    files_.setOwner(window);
}
