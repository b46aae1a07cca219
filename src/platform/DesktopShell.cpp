// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopShell.h"

#include "platform/ShellUrl.h"

#include <QDesktopServices>

// The result is openUrl's own, for the URL that ShellUrl makes.
bool DesktopShell::Open(const QString& target) { return QDesktopServices::openUrl(ShellUrl(target)); }
