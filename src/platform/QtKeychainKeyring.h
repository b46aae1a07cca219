#pragma once

#include "platform/Keyring.h"

// The desktop's keyring through QtKeychain (the Secret Service of GNOME or KDE, or
// KWallet), under the service name "Zelvano". Each call waits for the keyring in an
// event loop of its own, so it needs a QCoreApplication and should come from the
// thread the keyring's answers are delivered on: the user interface thread, or the
// only thread of a command-line tool.
class QtKeychainKeyring : public Keyring {
public:
    // How long to wait for the keyring to answer, unlocking included.
    explicit QtKeychainKeyring(int timeoutMs = 120'000);

    std::optional<QString> Read(const QString& key) override;
    void Write(const QString& key, const QString& value) override;
    void Remove(const QString& key) override;

private:
    int timeoutMs_;
};
