// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Installation.h"

#include "composer/BuiltInSignatures.h"
#include "composer/SignatureFile.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// Sets up the install directory so that running it again changes only what is missing or
// different. Install makes the directories first, then the user's data files, then the program's
// files, and names the directory in the registry last. Each step that changes something adds a
// line to one shared list, so an empty list means all was in place. A step that fails throws and
// leaves the earlier steps done.
void makeDirectory(const QString& path, QStringList& changes) {
    if (QFileInfo(path).isDir()) return;
    if (!QDir().mkpath(path)) throw ZelvanoError(QStringLiteral("Не удалось создать каталог %1").arg(path));
    changes.append(QStringLiteral("создан каталог %1").arg(path));
}

void writeFile(const QString& path, const QByteArray& content) {
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw ZelvanoError(QStringLiteral("Не удалось записать файл %1").arg(path));
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QString DefaultInstallDir() {
    // An empty variable counts as unset. With /srv/data the result is /srv/data/zelvano.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    const QString dataHome = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : xdg;
    return dataHome + QStringLiteral("/zelvano");
}

// A relative path is taken from the current directory; "/opt/./zelvano/" becomes "/opt/zelvano".
QString InstallDirPath(const QString& installDir) { return QDir::cleanPath(QDir(installDir).absolutePath()); }

QStringList Install(const QString& installDir, const QList<InstalledFile>& files) {
    // Checked before anything is made: an installation the registry cannot name is none.
    RefuseDamagedHive(RootKey::CurrentUser);
    const QString dir = InstallDirPath(installDir);
    QStringList changes;
    makeDirectory(dir, changes);
    // Needed before the two data files below, since QSaveFile does not create directories.
    makeDirectory(dir + QStringLiteral("/Data"), changes);

    // An empty log, so that a new user's list of sent messages is empty, not an error.
    const QString sentLog = dir + QStringLiteral("/Data/Sent.log");
    if (!QFileInfo::exists(sentLog)) {
        writeFile(sentLog, QByteArray());
        changes.append(QStringLiteral("создан пустой журнал %1").arg(sentLog));
    }

    const QString signatures = dir + QStringLiteral("/Data/Signatures.txt");
    if (!QFileInfo::exists(signatures)) {
        writeFile(signatures, JoinSignatureText(BuiltInSignatures()));
        changes.append(QStringLiteral("записан файл %1").arg(signatures));
    }

    for (const InstalledFile& file : files) {
        const QString path = dir + QLatin1Char('/') + file.name;
        // Existence is asked separately because contentOf gives the same empty bytes for a missing
        // file as for an empty one.
        if (QFileInfo::exists(path) && contentOf(path) == file.content) continue;
        writeFile(path, file.content);
        changes.append(QStringLiteral("записан файл %1").arg(path));
    }

    Registry reg(RootKey::CurrentUser);
    reg.openKey(kSettingsKey, true);  // a failure shows in the write below
    // The type is checked before the text is read, so a value of another type is replaced by a
    // string.
    const bool sameValue =
        reg.getDataType(kInstallDirValue) == RegType::String && reg.readString(kInstallDirValue) == dir;
    if (!sameValue) {
        reg.writeString(kInstallDirValue, dir);
        changes.append(QStringLiteral("InstallDir = %1").arg(dir));
    }
    return changes;
}
