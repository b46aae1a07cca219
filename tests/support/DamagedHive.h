// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Registry.h"
#include "support/FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

// A hive file that is no database, as a disk error or a stray copy can leave one.
inline const QByteArray kDamagedHiveBytes = QByteArray("This is no registry.\n").repeated(300);

// Puts kDamagedHiveBytes where the root's hive belongs.
inline void PutDamagedHive(RootKey root = RootKey::CurrentUser) {
    const QString path = Registry::hivePath(root);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    WriteFileBytes(path, kDamagedHiveBytes);
}
