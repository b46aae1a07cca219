#pragma once

#include "gateways/UserGateway.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Keyring;

// Where the secrets of the user's gateways come from: what this run already knows,
// then (for scripts) the environment variable ZELVANO_SECRET_<NAME>, then the keyring
// under "gateway/<id>/<name>", then the user, asked through the prompt. A secret is
// never written anywhere but the keyring. When the keyring cannot be used, the notice
// says so once, and secrets are kept in memory for this run only.
// Used from one thread: the user interface's, or a tool's only one.
class GatewaySecrets {
public:
    // Asks the user for a gateway's secret; nothing when they decline.
    using Prompt = std::function<std::optional<QString>(const UserGateway& gateway, const QString& name)>;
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

    // Keeps a secret in the keyring, and in memory for this run; false when the
    // keyring cannot be used and it is kept in memory only.
    bool Store(int gatewayId, const QString& name, const QString& value);
    // Removes a secret from the keyring and from this run.
    void Forget(int gatewayId, const QString& name);

    bool keyringUsable() const { return sources_.keyring && !keyringFailed_; }

private:
    void keyringFailed(const QString& reason);

    Sources sources_;
    bool keyringFailed_ = false;
    QHash<QString, QString> known_;  // by keyring key
};
