// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyring/Keyring.h"

#include <memory>

class KeyringWait;

// The desktop's keyring as the programs reach it: the module libzelvano-keyring.so
// (QtKeychainKeyring), loaded at the first call, so that a run that never reads or
// stores a secret loads neither QtKeychain nor D-Bus. It is looked for beside the
// program, then in the program's ../lib/zelvano. Needs a QCoreApplication at the first
// call. Without the module every call is KeyringUnavailable saying so. A call that
// keeps the user waiting is shown through the wait, when there is one.
class DesktopKeyring : public Keyring {
public:
    explicit DesktopKeyring(KeyringWait* wait = nullptr);
    ~DesktopKeyring() override;

    std::optional<QString> Read(const QString& key) override;
    void Write(const QString& key, const QString& value) override;
    void Remove(const QString& key) override;

private:
    Keyring& loaded();

    KeyringWait* wait_;
    std::unique_ptr<Keyring> keyring_;
};
