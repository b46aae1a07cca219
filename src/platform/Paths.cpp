// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"

#include <QDir>

QString NativePath(const QString& windowsStylePath) {
    QString path = windowsStylePath;
    // On Linux Qt's toNativeSeparators leaves backslashes alone, so they are replaced here first.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(path);
}
