// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewaySecrets.h"

#include "platform/keyring/Keyring.h"

// Finds, asks for and stores the secrets that gateways name in their templates. A look-up goes
// through the values remembered in known_, then the environment, then the desktop keyring, and
// Collect falls back to a prompt. Values typed or stored are put into known_, so they work for
// this run even when the keyring does not. A keyring failure goes through keyringFailed(), which
// keeps it in problem_ for later requests to show.
GatewaySecrets::GatewaySecrets(Sources sources) : sources_(std::move(sources)) {}

QString GatewaySecrets::KeyringKey(int gatewayId, const QString& name) {
    return QStringLiteral("gateway/%1/%2").arg(gatewayId).arg(name);
}

QString GatewaySecrets::EnvironmentVariable(const QString& name) {
    return QStringLiteral("ZELVANO_SECRET_") + name.toUpper();
}

void GatewaySecrets::keyringFailed(const KeyringProblem& problem) {
    // Kept even when there is no notice callback, because Collect, StoreRequest and StoreGiven
    // pass it on.
    problem_ = problem;
    if (sources_.notice) sources_.notice(problem.text);
}

std::optional<QString> GatewaySecrets::Find(int gatewayId, const QString& name) {
    const QString key = KeyringKey(gatewayId, name);
    // Looked up first, so a value just typed or stored wins over an environment variable of the
    // same name.
    if (const auto known = known_.constFind(key); known != known_.constEnd()) return *known;
    if (sources_.environment) {
        const QByteArray variable = EnvironmentVariable(name).toLatin1();
        // A variable that is set but empty counts as found. Its name holds no gateway id: "token"
        // is read from ZELVANO_SECRET_TOKEN for any gateway that uses it.
        if (qEnvironmentVariableIsSet(variable.constData())) return qEnvironmentVariable(variable.constData());
    }
    if (!keyringUsable()) return std::nullopt;
    try {
        std::optional<QString> stored = sources_.keyring->Read(key);
        // Only a hit is remembered; an absent secret is looked up again next time.
        if (stored) known_.insert(key, *stored);
        return stored;
    } catch (const KeyringUnavailable& e) {
        keyringFailed(e.problem());
        return std::nullopt;
    }
}

QStringList GatewaySecrets::Missing(const UserGateway& gateway) {
    QStringList missing;
    for (const QString& name : gateway.secretNames())
        if (!Find(gateway.id, name)) missing.append(name);
    return missing;
}

QHash<QString, QString> GatewaySecrets::Collect(const UserGateway& gateway) {
    QHash<QString, QString> secrets;
    for (const QString& name : gateway.secretNames()) {
        std::optional<QString> value = Find(gateway.id, name);
        if (!value && sources_.prompt) {
            value = sources_.prompt({.gatewayName = gateway.name,
                                     .fields = {{.name = name}},
                                     .keeping = SecretRequest::Keeping::ThisRun,
                                     .keyringProblem = problem_});
            // Remembered so that the next Collect in this run does not ask again.
            if (value) known_.insert(KeyringKey(gateway.id, name), *value);
        }
        if (!value) throw ZelvanoError(QStringLiteral("Для шлюза «%1» не задан ключ «%2»").arg(gateway.name, name));
        secrets.insert(name, *value);
    }
    return secrets;
}

SecretRequest GatewaySecrets::StoreRequest(const UserGateway& gateway) {
    SecretRequest request{.gatewayName = gateway.name};
    for (const QString& name : gateway.secretNames())
        request.fields.append({.name = name, .set = Find(gateway.id, name).has_value()});
    // Asked after the look-ups, which may have found the keyring out of use.
    request.keeping = keyringUsable() ? SecretRequest::Keeping::Keyring : SecretRequest::Keeping::ThisRun;
    request.keyringProblem = problem_;
    return request;
}

// A keyring may report a write as done and keep nothing (some refuse to make a missing
// default collection that way), so what was written is read back.
bool GatewaySecrets::Store(int gatewayId, const QString& name, const QString& value) {
    const QString key = KeyringKey(gatewayId, name);
    // Done before the keyring is tried, so Find returns the new value even when this function
    // returns false.
    known_.insert(key, value);
    if (!keyringUsable()) return false;
    try {
        sources_.keyring->Write(key, value);
        if (sources_.keyring->Read(key) == value) return true;
        keyringFailed({QStringLiteral("связка ключей рабочего стола не сохранила ключ"),
                       QStringLiteral("Запись прошла без ошибки, но ключ «%1» не читается обратно.").arg(key)});
    } catch (const KeyringUnavailable& e) {
        keyringFailed(e.problem());
    }
    return false;
}

std::optional<KeyringProblem> GatewaySecrets::StoreGiven(const UserGateway& gateway, const QStringList& values) {
    // Taken before the loop, since a failing Store may change the answer. A keyring already out of
    // use is not reported as a new failure.
    const bool toKeyring = keyringUsable();
    const QStringList names = gateway.secretNames();
    bool kept = true;
    // Values match names by position. An empty one is skipped and leaves what was stored
    // untouched.
    for (int at = 0; at < names.size() && at < values.size(); ++at)
        if (!values.at(at).isEmpty() && !Store(gateway.id, names.at(at), values.at(at))) kept = false;
    if (toKeyring && !kept) return problem_;
    return std::nullopt;
}

void GatewaySecrets::Forget(int gatewayId, const QString& name) {
    const QString key = KeyringKey(gatewayId, name);
    // Removed first, so the value is dropped even if the keyring cannot be reached. An environment
    // variable would still supply one.
    known_.remove(key);
    if (!keyringUsable()) return;
    try {
        sources_.keyring->Remove(key);
    } catch (const KeyringUnavailable& e) {
        keyringFailed(e.problem());
    }
}
