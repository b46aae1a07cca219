// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring/DesktopKeyring.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

// Forwards each keyring call to an object created by a module that is loaded on demand. Read,
// Write and Remove go through loaded(), which returns the keyring it already holds, or looks for
// the module in two folders, calls its factory with wait_ and keeps the result. When neither
// folder yields the factory it throws and keeps nothing, so the next call searches again.
const char* const kModule = "libzelvano-keyring.so";

using CreateKeyring = Keyring* (*)(KeyringWait*);

}  // namespace

DesktopKeyring::DesktopKeyring(KeyringWait* wait) : wait_(wait) {}
DesktopKeyring::~DesktopKeyring() = default;

Keyring& DesktopKeyring::loaded() {
    if (keyring_) return *keyring_;
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList tried;
    // The module stays loaded for the rest of the run: the keyring's code lives in it.
    for (const QString& dir : {programDir, programDir + QStringLiteral("/" ZELVANO_KEYRING_DIR_FROM_BIN)}) {
        QLibrary module(dir + QLatin1Char('/') + QLatin1String(kModule));
        tried.append(module.fileName());
        // resolve() loads the library itself and gives null when that fails or the symbol is
        // absent; either way the loop goes on to the next folder. The cast is unchecked, so
        // CreateKeyring must match the module's exported function.
        if (const auto create = reinterpret_cast<CreateKeyring>(module.resolve("zelvano_create_keyring"))) {
            keyring_.reset(create(wait_));
            return *keyring_;
        }
    }
    throw KeyringUnavailable({QStringLiteral("модуль связки ключей не установлен"),
                              QStringLiteral("Не найден ни один из файлов: %1").arg(tried.join(QStringLiteral(", ")))});
}

std::optional<QString> DesktopKeyring::Read(const QString& key) { return loaded().Read(key); }

void DesktopKeyring::Write(const QString& key, const QString& value) { loaded().Write(key, value); }

void DesktopKeyring::Remove(const QString& key) { loaded().Remove(key); }
