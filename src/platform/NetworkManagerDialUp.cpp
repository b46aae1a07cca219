// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NetworkManagerDialUp.h"

#include "platform/NetworkManagerHangUp.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>

namespace {

// Hangs up dial-up connections by asking NetworkManager over the system bus. HangUpAllConnections
// wraps the bus in a SystemBusNetworkManager and hands it to HangUpDialUpConnections. Reading
// properties and deactivating both go through call, which holds them to one common deadline; a
// call that fails or comes too late gives an empty result and no error.
const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kActiveConnectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
constexpr int kTimeLimitMs = 2000;

// NetworkManager on the system bus. Every call waits at most for what is left of the
// hang-up's time; once that is spent, nothing more is asked.
class SystemBusNetworkManager : public NetworkManagerBus {
public:
    // The time starts running here, so an object serves one hang-up. If the first calls take 1500
    // ms, the next may wait 500 ms at most.
    explicit SystemBusNetworkManager(const QDBusConnection& bus) : bus_(bus), deadline_(kTimeLimitMs) {}

    QStringList ActiveConnections() override {
        QList<QDBusObjectPath> paths;
        const QVariant value = property(kManagerPath, kService, QStringLiteral("ActiveConnections"));
        // The array of paths arrives still packed and is unpacked here; after a failed read the
        // list stays empty.
        if (value.canConvert<QDBusArgument>()) value.value<QDBusArgument>() >> paths;
        QStringList connections;
        for (const QDBusObjectPath& path : paths) connections.append(path.path());
        return connections;
    }

    QString ConnectionType(const QString& activeConnection) override {
        return property(activeConnection, kActiveConnectionInterface, QStringLiteral("Type")).toString();
    }

    void DeactivateConnection(const QString& activeConnection) override {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kService, kManagerPath, kService, QStringLiteral("DeactivateConnection"));
        // D-Bus tells object paths from strings, so the path must be wrapped in its own type.
        message << QVariant::fromValue(QDBusObjectPath(activeConnection));
        call(message);
    }

private:
    QDBusMessage call(QDBusMessage message) {
        const qint64 left = deadline_.remainingTime();
        // An empty message is not a reply, so property turns it into an empty value.
        if (left <= 0) return {};
        // Keeps the call from starting NetworkManager where it is not running.
        message.setAutoStartService(false);
        return bus_.call(message, QDBus::Block, static_cast<int>(left));
    }

    QVariant property(const QString& path, const QString& interface, const QString& name) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        message << interface << name;
        const QDBusMessage reply = call(message);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        // Get returns its value inside a D-Bus variant, which is taken off here.
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    QDBusConnection bus_;
    QDeadlineTimer deadline_;
};

}  // namespace

void NetworkManagerDialUp::HangUpAllConnections() noexcept {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    SystemBusNetworkManager networkManager(bus);
    HangUpDialUpConnections(networkManager);
}
