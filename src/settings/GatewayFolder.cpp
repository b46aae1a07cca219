// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/GatewayFolder.h"

#include "platform/ZelvanoError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Prepares the user's gateways folder and supplies it with examples. GatewayExamplesFolder picks
// the source folder by asking GatewayExampleNames what each candidate holds, and
// CopyGatewayExample makes the target folder before copying one file.
void MakeGatewayFolder(const QString& folder) {
    // mkpath also succeeds when the folder already exists, so repeated calls do no harm.
    if (!QDir().mkpath(folder)) throw ZelvanoError(QStringLiteral("Не удаётся создать папку шлюзов «%1»").arg(folder));
}

QString GatewayExamplesFolder() {
    const QStringList candidates = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/" ZELVANO_DATA_DIR_FROM_BIN "/gateways"),
        QStringLiteral(ZELVANO_SOURCE_GATEWAY_EXAMPLES)};
    // The first candidate with a match wins; a folder that exists but holds no example is passed
    // over.
    for (const QString& folder : candidates)
        if (!GatewayExampleNames(folder).isEmpty()) return QDir::cleanPath(folder);
    return QString();
}

QStringList GatewayExampleNames(const QString& examplesFolder) {
    // QDir takes an empty path as the current directory, whose files would otherwise be listed.
    if (examplesFolder.isEmpty()) return {};
    return QDir(examplesFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

QString CopyGatewayExample(const QString& examplePath, const QString& folder) {
    MakeGatewayFolder(folder);
    const QString target = QDir(folder).filePath(QFileInfo(examplePath).fileName());
    // Checked first for a message of its own; QFile::copy does not overwrite either.
    if (QFileInfo::exists(target))
        throw ZelvanoError(QStringLiteral("Файл «%1» уже есть в папке шлюзов: он оставлен как есть").arg(target));
    QFile example(examplePath);
    if (!example.copy(target))
        throw ZelvanoError(
            QStringLiteral("Не удаётся скопировать «%1» в папку шлюзов: %2").arg(examplePath, example.errorString()));
    // The copy is the user's own to edit, whatever the installed file allows.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}
