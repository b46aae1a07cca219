// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyring/Keyring.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the secret prompt asks for and tells the user: a gateway's secrets, which of
// them are set already, and where what the user types will be kept.
struct SecretRequest {
    struct Field {
        QString name;
        bool set = false;  // a value is known, which an empty field keeps
    };
    enum class Keeping {
        Keyring,  // in the desktop's keyring
        ThisRun,  // in memory, until the program exits
    };

    QString gatewayName;
    QList<Field> fields;
    Keeping keeping = Keeping::Keyring;
    // Why the keyring is not used, when that is why the secrets are kept for this run.
    std::optional<KeyringProblem> keyringProblem;

    QStringList names() const;
};

// The prompt's words above its fields: where the secrets will be kept and, when one of
// them is set, that an empty field keeps it.
QString SecretRequestIntro(const SecretRequest& request);

// The notice that the keyring cannot be used: why, and what it means for the secrets.
// The keyring's details are not in it.
QString KeyringProblemNotice(const KeyringProblem& problem);
