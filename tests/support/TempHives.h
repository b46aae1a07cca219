#pragma once

#include <QString>
#include <QTemporaryDir>

// Points both registry roots and the install directory at fresh temporary folders for
// the lifetime of the object, and puts the environment back afterwards.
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

    // Makes the machine root impossible to create, even for root: its folder would
    // have to live under a regular file.
    void makeMachineHiveUnwritable();

private:
    QTemporaryDir root_;
    QByteArray oldUser_, oldMachine_;
    bool hadUser_, hadMachine_;
};
