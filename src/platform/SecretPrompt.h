#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Asks the user for secrets of one of their gateways (keys, tokens, passwords), each
// in a field that hides what is typed. Nothing asked is ever shown back.
class SecretPrompt {
public:
    virtual ~SecretPrompt() = default;

    // One value per name, in the order of names; a field left empty gives an empty
    // value. Nothing when the user cancels.
    virtual std::optional<QStringList> AskSecrets(const QString& gatewayName, const QStringList& names) = 0;
};
