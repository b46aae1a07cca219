// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/PhoneNumberLibrary.h"

#include "platform/ZelvanoError.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace {

const QString kModule = QStringLiteral("libzelvano-phonenumbers.so");

// The folder of the running program; /proc/self/exe, as a test may have no
// QCoreApplication to ask.
QString programDir() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath(); }

QStringList candidateDirs() {
    const QString dir = programDir();
    QStringList dirs{dir, QDir::cleanPath(dir + QStringLiteral("/" ZELVANO_PHONENUMBERS_DIR_FROM_BIN))};
    // An installed program never looks into a build tree.
    const QString buildDir = QStringLiteral(ZELVANO_BUILD_DIR);
    if (dir == buildDir || dir.startsWith(buildDir + QLatin1Char('/')))
        dirs.append(QStringLiteral(ZELVANO_BUILD_MODULE_DIR));
    return dirs;
}

}  // namespace

const ZelvanoPhoneNumbers& LoadPhoneNumberModule(const QStringList& dirs) {
    QStringList tried;
    QString failure;
    for (const QString& dir : dirs) {
        const QString path = dir + QLatin1Char('/') + kModule;
        tried.append(path);
        if (!QFileInfo::exists(path)) continue;
        // Not unloaded when module goes out of scope: the numbers' code lives in it.
        QLibrary module(path);
        const auto entry = reinterpret_cast<ZelvanoPhoneNumbersEntry>(module.resolve(kPhoneNumberModuleEntry));
        if (!entry) {
            failure = QStringLiteral("Модуль телефонных номеров %1 не загружается: %2").arg(path, module.errorString());
            continue;
        }
        const ZelvanoPhoneNumbers* table = entry();
        if (table->version != kPhoneNumberModuleVersion || table->size != sizeof(ZelvanoPhoneNumbers))
            throw ZelvanoError(QStringLiteral("Модуль телефонных номеров %1 другой версии (%2, нужна %3): "
                                              "переустановите программу")
                                   .arg(path)
                                   .arg(table->version)
                                   .arg(kPhoneNumberModuleVersion));
        return *table;
    }
    if (!failure.isEmpty()) throw ZelvanoError(failure);
    throw ZelvanoError(QStringLiteral("Номера телефонов не прочитать: модуль телефонных номеров не установлен. "
                                      "Не найден ни один из файлов: %1")
                           .arg(tried.join(QStringLiteral(", "))));
}

const ZelvanoPhoneNumbers& PhoneNumberLibrary() {
    // Loaded once even when two threads read numbers at once; a failed load is tried
    // again at the next call.
    static const ZelvanoPhoneNumbers& table = LoadPhoneNumberModule(candidateDirs());
    return table;
}
