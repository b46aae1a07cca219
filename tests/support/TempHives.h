// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

// Points both registry roots, the install directory and XDG_CONFIG_HOME (where the
// user's gateways are read from) at fresh temporary folders for the lifetime of the
// object, and puts the environment back afterwards.
class TempHives {
public:
    TempHives();
    ~TempHives();
    TempHives(const TempHives&) = delete;
    TempHives& operator=(const TempHives&) = delete;

    QString userDir() const { return root_.path() + QStringLiteral("/hkcu"); }
    QString machineDir() const { return root_.path() + QStringLiteral("/hklm"); }
    // An empty folder the test may use as the install directory (with a Data folder).
    QString installDir() const { return root_.path() + QStringLiteral("/install"); }
    QString path() const { return root_.path(); }
    // The user's gateways folder under the temporary XDG_CONFIG_HOME (not made).
    QString gatewaysDir() const { return root_.path() + QStringLiteral("/config/zelvano/gateways"); }

    // Makes the machine root impossible to create, even for root: its folder would
    // have to live under a regular file.
    void makeMachineHiveUnwritable();

private:
    QTemporaryDir root_;
    struct SavedVariable {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<SavedVariable> saved_;
};
