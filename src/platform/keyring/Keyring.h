// SPDX-License-Identifier: GPL-3.0-or-later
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

// Why the keyring cannot be used: a short text in the user's words ("связка ключей
// рабочего стола недоступна"), and what the keyring's service said, for those who want
// the details (often a D-Bus message in English).
struct KeyringProblem {
    QString text;
    QString details;
};

// The keyring cannot be used: no service answers, it refused, or the user stopped the
// wait. The message is the problem's text.
class KeyringUnavailable : public ZelvanoError {
public:
    explicit KeyringUnavailable(KeyringProblem problem) : ZelvanoError(problem.text), problem_(std::move(problem)) {}

    const KeyringProblem& problem() const { return problem_; }

private:
    KeyringProblem problem_;
};
