// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyring/Keyring.h"

class KeyringWait;

// The desktop's keyring through QtKeychain (the Secret Service of GNOME or KDE, or
// KWallet), under the service name "Zelvano". Each call waits for the keyring in an
// event loop of its own, so it needs a QCoreApplication and should come from the
// thread the keyring's answers are delivered on: the user interface thread, or the
// only thread of a command-line tool. A call that takes longer than a moment (the
// keyring may be asking its own password) is shown through the wait, which can stop it.
class QtKeychainKeyring : public Keyring {
public:
    // How long a call waits before the wait is shown.
    static constexpr int kWaitShownAfterMs = 500;

    // timeoutMs: how long to wait for the keyring to answer, unlocking included.
    explicit QtKeychainKeyring(KeyringWait* wait = nullptr, int timeoutMs = 120'000);

    std::optional<QString> Read(const QString& key) override;
    void Write(const QString& key, const QString& value) override;
    void Remove(const QString& key) override;

private:
    KeyringWait* wait_;
    int timeoutMs_;
};
