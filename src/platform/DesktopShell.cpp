#include "platform/DesktopShell.h"

#include "platform/ShellUrl.h"

#include <QDesktopServices>

void DesktopShell::Open(const QString& target) { QDesktopServices::openUrl(ShellUrl(target)); }
