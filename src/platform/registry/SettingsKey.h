// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's key under HKEY_CURRENT_USER and the value the installer writes there.
inline const QString kSettingsKey = QStringLiteral("\\SOFTWARE\\Zelvano");
inline const QString kInstallDirValue = QStringLiteral("InstallDir");
