// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/UserGateway.h"
#include "platform/keyring/SecretRequest.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Keyring;

// Where the secrets of the user's gateways come from: what this run already knows,
// then (for scripts) the environment variable ZELVANO_SECRET_<NAME>, then the keyring
// under "gateway/<id>/<name>", then the user, asked through the prompt. A secret is
// never written anywhere but the keyring. When the keyring cannot be used (or fails to
// keep a secret), the notice says so once, and secrets are kept in memory for this run
// only.
// Used from one thread: the user interface's, or a tool's only one.
class GatewaySecrets {
public:
    // Asks the user for the one secret of the request, which is kept for this run only;
    // nothing when they decline.
    using Prompt = std::function<std::optional<QString>(const SecretRequest& request)>;
    // Tells the user, once, why the keyring cannot be used.
    using Notice = std::function<void(const QString& reason)>;

    struct Sources {
        Keyring* keyring = nullptr;  // none: memory only
        bool environment = false;    // read ZELVANO_SECRET_<NAME>
        Prompt prompt = {};
        Notice notice = {};
    };

    explicit GatewaySecrets(Sources sources);

    // The keyring's key of a gateway's secret.
    static QString KeyringKey(int gatewayId, const QString& name);
    // The environment variable that holds a secret for scripts.
    static QString EnvironmentVariable(const QString& name);

    // The secret from this run, the environment or the keyring; never asks.
    std::optional<QString> Find(int gatewayId, const QString& name);
    // The gateway's secrets that Find does not know.
    QStringList Missing(const UserGateway& gateway);

    // Every secret the gateway uses, asking the user for those not known yet (what
    // they give is kept for this run). A secret still missing is a ZelvanoError naming
    // the gateway and the secret.
    QHash<QString, QString> Collect(const UserGateway& gateway);

    // What to ask the user for when they set a gateway's secrets: every secret it uses,
    // which of them are known, and whether the keyring will keep them.
    SecretRequest StoreRequest(const UserGateway& gateway);

    // Keeps a secret in the keyring, and in memory for this run; false when the
    // keyring cannot be used or did not keep it, and it is kept in memory only.
    bool Store(int gatewayId, const QString& name, const QString& value);
    // Keeps the values the user gave for a StoreRequest (an empty one leaves its
    // secret as it is). The keyring's problem when the keyring, thought usable, failed
    // to keep them: the user was told they go there, and must hear otherwise.
    std::optional<KeyringProblem> StoreGiven(const UserGateway& gateway, const QStringList& values);
    // Removes a secret from the keyring and from this run.
    void Forget(int gatewayId, const QString& name);

    bool keyringUsable() const { return sources_.keyring && !problem_; }
    // Why the keyring is not used any more in this run; nothing while it is, or when
    // there is none.
    const std::optional<KeyringProblem>& keyringProblem() const { return problem_; }

private:
    void keyringFailed(const KeyringProblem& problem);

    Sources sources_;
    std::optional<KeyringProblem> problem_;
    QHash<QString, QString> known_;  // by keyring key
};
