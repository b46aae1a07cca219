// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyring/SecretPrompt.h"

#include <QList>
#include <QStringList>

#include <stdexcept>

// A SecretPrompt double: records what it was asked and answers from a script given in
// advance (nothing: the user cancels). A question with no scripted answer fails the
// test instead of blocking.
class ScriptedSecretPrompt : public SecretPrompt {
public:
    struct Asked {
        QString gatewayName;
        QStringList names;
        SecretRequest request;
    };

    void answer(std::optional<QStringList> values) { answers_.append(std::move(values)); }

    std::optional<QStringList> AskSecrets(const SecretRequest& request) override {
        asked.append({request.gatewayName, request.names(), request});
        if (answers_.isEmpty())
            throw std::logic_error("ScriptedSecretPrompt: secrets were asked that the test did not script");
        return answers_.takeFirst();
    }

    QList<Asked> asked;

private:
    QList<std::optional<QStringList>> answers_;
};
