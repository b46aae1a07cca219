#include "gateways/GatewaySecrets.h"

#include "platform/Keyring.h"

GatewaySecrets::GatewaySecrets(Sources sources) : sources_(std::move(sources)) {}

QString GatewaySecrets::KeyringKey(int gatewayId, const QString& name) {
    return QStringLiteral("gateway/%1/%2").arg(gatewayId).arg(name);
}

QString GatewaySecrets::EnvironmentVariable(const QString& name) {
    return QStringLiteral("ZELVANO_SECRET_") + name.toUpper();
}

void GatewaySecrets::keyringFailed(const QString& reason) {
    keyringFailed_ = true;
    if (sources_.notice) sources_.notice(reason);
}

std::optional<QString> GatewaySecrets::Find(int gatewayId, const QString& name) {
    const QString key = KeyringKey(gatewayId, name);
    if (const auto known = known_.constFind(key); known != known_.constEnd()) return *known;
    if (sources_.environment) {
        const QByteArray variable = EnvironmentVariable(name).toLatin1();
        if (qEnvironmentVariableIsSet(variable.constData())) return qEnvironmentVariable(variable.constData());
    }
    if (!keyringUsable()) return std::nullopt;
    try {
        std::optional<QString> stored = sources_.keyring->Read(key);
        if (stored) known_.insert(key, *stored);
        return stored;
    } catch (const KeyringUnavailable& e) {
        keyringFailed(e.message());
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
            value = sources_.prompt(gateway, name);
            if (value) known_.insert(KeyringKey(gateway.id, name), *value);
        }
        if (!value) throw ZelvanoError(QStringLiteral("Для шлюза «%1» не задан ключ «%2»").arg(gateway.name, name));
        secrets.insert(name, *value);
    }
    return secrets;
}

bool GatewaySecrets::Store(int gatewayId, const QString& name, const QString& value) {
    const QString key = KeyringKey(gatewayId, name);
    known_.insert(key, value);
    if (!keyringUsable()) return false;
    try {
        sources_.keyring->Write(key, value);
        return true;
    } catch (const KeyringUnavailable& e) {
        keyringFailed(e.message());
        return false;
    }
}

void GatewaySecrets::Forget(int gatewayId, const QString& name) {
    const QString key = KeyringKey(gatewayId, name);
    known_.remove(key);
    if (!keyringUsable()) return;
    try {
        sources_.keyring->Remove(key);
    } catch (const KeyringUnavailable& e) {
        keyringFailed(e.message());
    }
}
