// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyring/SecretRequest.h"

#include <QStringList>

#include <optional>

// Asks the user for secrets of one of their gateways (keys, tokens, passwords), each
// in a field that hides what is typed, and tells where they will be kept. Nothing
// asked is ever shown back.
class SecretPrompt {
public:
    virtual ~SecretPrompt() = default;

    // One value per field of the request, in its order; a field left empty gives an
    // empty value. Nothing when the user cancels.
    virtual std::optional<QStringList> AskSecrets(const SecretRequest& request) = 0;
};
