// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NetworkManagerDialUp.h"
#include "platform/NetworkManagerHangUp.h"

#include <QElapsedTimer>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// NetworkManager as the hang-up sees it: active connections with their types, and the
// deactivations asked for, in order.
class FakeNetworkManager : public NetworkManagerBus {
public:
    QStringList ActiveConnections() override { return active.keys(); }
    QString ConnectionType(const QString& connection) override { return active.value(connection); }
    void DeactivateConnection(const QString& connection) override { deactivated.append(connection); }

    QMap<QString, QString> active;  // path -> type; keys in NetworkManager's order
    QStringList deactivated;
};

QString path(int n) { return QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/%1").arg(n); }

}  // namespace

TEST(DialUpHangUp, OnlyDialUpTypesCount) {
    for (const char* type : {"gsm", "cdma", "pppoe", "ppp"})
        EXPECT_TRUE(IsDialUpConnectionType(QString::fromLatin1(type))) << type;
    for (const char* type : {"", "802-3-ethernet", "802-11-wireless", "vpn", "wireguard", "bluetooth", "bridge",
                             "loopback", "GSM", "gsm ", "ppp0", "adsl"})
        EXPECT_FALSE(IsDialUpConnectionType(QString::fromLatin1(type))) << type;
}

TEST(DialUpHangUp, DeactivatesEveryDialUpLinkAndNothingElse) {
    FakeNetworkManager nm;
    nm.active = {{path(1), QStringLiteral("802-3-ethernet")},
                 {path(2), QStringLiteral("gsm")},
                 {path(3), QStringLiteral("802-11-wireless")},
                 {path(4), QStringLiteral("pppoe")},
                 {path(5), QString()},  // its type could not be read
                 {path(6), QStringLiteral("cdma")},
                 {path(7), QStringLiteral("vpn")},
                 {path(8), QStringLiteral("ppp")}};
    HangUpDialUpConnections(nm);
    EXPECT_EQ(nm.deactivated, (QStringList{path(2), path(4), path(6), path(8)}));
}

TEST(DialUpHangUp, WithoutDialUpLinksNothingIsAsked) {
    FakeNetworkManager none;
    HangUpDialUpConnections(none);
    EXPECT_TRUE(none.deactivated.isEmpty());

    FakeNetworkManager wired;
    wired.active = {{path(1), QStringLiteral("802-3-ethernet")}};
    HangUpDialUpConnections(wired);
    EXPECT_TRUE(wired.deactivated.isEmpty());
}

// Without a system bus the desktop's hang-up returns at once and reports nothing. The
// bus address is one where no bus can be, so no machine's links are touched.
TEST(DialUpHangUp, WithoutASystemBusItReturnsAtOnce) {
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zelvano-test/system_bus_socket");
    NetworkManagerDialUp dialUp;
    QElapsedTimer clock;
    clock.start();
    dialUp.HangUpAllConnections();
    dialUp.HangUpAllConnections();
    EXPECT_LT(clock.elapsed(), 1000);
}
