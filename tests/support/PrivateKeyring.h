// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A real Secret Service for the tests (gnome-keyring-daemon on a private session bus,
// see private-keyring.sh), or one that never answers, made this process's session bus.
// libsecret keeps the bus it first connects to, so a test program starts one at most,
// before any keyring call.
class PrivateKeyring {
public:
    enum class Service { Unlocked, Stalled };

    explicit PrivateKeyring(Service kind = Service::Unlocked) {
        QStringList arguments{home_.path()};
        if (kind == Service::Stalled) arguments.append(QStringLiteral("stalled"));
        service_.start(QStringLiteral(ZELVANO_PRIVATE_KEYRING), arguments);
        EXPECT_TRUE(service_.waitForStarted(5000))
            << "dbus-run-session and gnome-keyring are needed (tools/install-deps.sh)";
        while (!service_.canReadLine() && service_.waitForReadyRead(20'000)) {
        }
        address_ = QString::fromUtf8(service_.readLine().trimmed());
        EXPECT_TRUE(address_.startsWith(QLatin1String("unix:"))) << address_.toStdString();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    }
    ~PrivateKeyring() {
        service_.closeWriteChannel();
        if (!service_.waitForFinished(10'000)) service_.kill();
    }
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // For the programs a test starts.
    const QString& busAddress() const { return address_; }

private:
    QTemporaryDir home_;
    QProcess service_;
    QString address_;
};
