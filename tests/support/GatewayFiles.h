// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Writes a gateway file into the gateways folder, making the folder when missing.
inline void WriteGatewayFile(const QString& folder, const QString& name, const QByteArray& json) {
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
}
