#pragma once

#include "platform/ZelvanoError.h"

#include <QString>

#include <optional>

// The desktop's keyring: where the secrets of the user's gateways are kept, never in
// the clear. Keys are the program's own (see GatewaySecrets); values are text.
// The program passes the desktop's keyring (QtKeychainKeyring), tests a fake one.
class Keyring {
public:
    virtual ~Keyring() = default;

    // The value stored under the key, or nothing when none is.
    virtual std::optional<QString> Read(const QString& key) = 0;
    virtual void Write(const QString& key, const QString& value) = 0;
    // Removing a key that holds nothing is no error.
    virtual void Remove(const QString& key) = 0;
};

// No keyring service answers, so nothing can be read from it or kept in it. The
// message says why, in the user's words.
class KeyringUnavailable : public ZelvanoError {
public:
    using ZelvanoError::ZelvanoError;
};
