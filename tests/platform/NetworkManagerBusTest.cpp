// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's hang-up against a stand-in for NetworkManager on a bus of the test's
// own (a private dbus-daemon given to the program as its system bus): the real calls
// and their replies as NetworkManager makes them, without touching a machine's links.

#include "platform/NetworkManagerDialUp.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");

QString activePath(int n) { return QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/%1").arg(n); }

// Answers what the hang-up asks: the manager's ActiveConnections, each active
// connection's Type, and DeactivateConnection, which it records. A silent one answers
// nothing at all, as a hung service would.
class FakeNetworkManager : public QDBusVirtualObject {
public:
    FakeNetworkManager(QList<QPair<int, QString>> active, bool silent) : active_(std::move(active)), silent_(silent) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (silent_) return true;
        const QList<QVariant> args = message.arguments();
        if (message.member() == QLatin1String("Get") && args.size() == 2) {
            connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(property(message.path(), args[1].toString())))));
        } else if (message.member() == QLatin1String("DeactivateConnection") && args.size() == 1) {
            QMutexLocker lock(&mutex_);
            deactivated_.append(args[0].value<QDBusObjectPath>().path());
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        }
        return true;
    }

    QStringList deactivated() {
        QMutexLocker lock(&mutex_);
        return deactivated_;
    }

private:
    QVariant property(const QString& path, const QString& name) const {
        if (path == kManagerPath && name == QLatin1String("ActiveConnections")) {
            QList<QDBusObjectPath> paths;
            for (const auto& [n, type] : active_) paths.append(QDBusObjectPath(activePath(n)));
            return QVariant::fromValue(paths);
        }
        for (const auto& [n, type] : active_)
            if (path == activePath(n) && name == QLatin1String("Type")) return type;
        return QString();
    }

    const QList<QPair<int, QString>> active_;
    const bool silent_;
    QMutex mutex_;
    QStringList deactivated_;
};

// A private bus, made the program's system bus for the whole run (the program opens
// its system bus once); NetworkManager's stand-in answers on it from a thread of its
// own, since the hang-up's calls block the test's thread.
class NetworkManagerBusTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        daemon_ = new QProcess;
        daemon_->start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_->waitForStarted(5000)) << "dbus-daemon is needed (tools/install-deps.sh)";
        while (!daemon_->canReadLine() && daemon_->waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(daemon_->readLine().trimmed());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
    }

    static void TearDownTestSuite() {
        daemon_->terminate();
        daemon_->waitForFinished(5000);
        delete daemon_;
    }

    void SetUp() override {
        ASSERT_FALSE(address_.isEmpty());
        serviceThread_.start();
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-nm"));
        serviceThread_.quit();
        serviceThread_.wait();
        delete fake_;
    }

    // Puts NetworkManager's stand-in on the bus, with these active connections.
    FakeNetworkManager& offer(QList<QPair<int, QString>> active, bool silent = false) {
        fake_ = new FakeNetworkManager(std::move(active), silent);
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("fake-nm"));
        EXPECT_TRUE(bus.isConnected());
        EXPECT_TRUE(bus.registerVirtualObject(kManagerPath, fake_, QDBusConnection::SubPath));
        fake_->moveToThread(&serviceThread_);  // with what registering gave it
        EXPECT_TRUE(bus.registerService(kService));
        return *fake_;
    }

    static inline QProcess* daemon_ = nullptr;
    static inline QString address_;
    QThread serviceThread_;
    FakeNetworkManager* fake_ = nullptr;
};

}  // namespace

TEST_F(NetworkManagerBusTest, DeactivatesTheDialUpLinksNetworkManagerReports) {
    FakeNetworkManager& nm = offer({{1, QStringLiteral("802-3-ethernet")},
                                    {2, QStringLiteral("gsm")},
                                    {3, QStringLiteral("802-11-wireless")},
                                    {4, QStringLiteral("pppoe")},
                                    {5, QStringLiteral("cdma")}});
    NetworkManagerDialUp().HangUpAllConnections();
    EXPECT_EQ(nm.deactivated(), (QStringList{activePath(2), activePath(4), activePath(5)}));
}

// With nobody owning NetworkManager's name on the bus, nothing is started for it and
// the hang-up returns at once.
TEST_F(NetworkManagerBusTest, WithoutNetworkManagerItReturnsAtOnce) {
    QElapsedTimer clock;
    clock.start();
    NetworkManagerDialUp().HangUpAllConnections();
    EXPECT_LT(clock.elapsed(), 1000);
}

// A NetworkManager that does not answer holds the send up for the hang-up's time
// limit of 2 s, not for the bus's own time-out of 25 s.
TEST_F(NetworkManagerBusTest, ANetworkManagerThatDoesNotAnswerIsGivenUpOn) {
    FakeNetworkManager& nm = offer({{1, QStringLiteral("gsm")}}, true);
    QElapsedTimer clock;
    clock.start();
    NetworkManagerDialUp().HangUpAllConnections();
    EXPECT_LT(clock.elapsed(), 10'000);
    EXPECT_TRUE(nm.deactivated().isEmpty());
}
