// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempHives.h"

#include <QDir>
#include <QFile>

// Points the registry and configuration roots at folders under one temporary directory by setting
// three environment variables, after noting their old state; the destructor puts that state back.
TempHives::TempHives() {
    // This has to run before the qputenv() calls. The flag is kept because qgetenv() gives an
    // empty array for an unset variable and an empty one alike.
    for (const char* name : {"ZELVANO_REGISTRY_DIR", "ZELVANO_MACHINE_REGISTRY_DIR", "XDG_CONFIG_HOME"})
        saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    QDir().mkpath(installDir() + QStringLiteral("/Data"));
    qputenv("ZELVANO_REGISTRY_DIR", userDir().toUtf8());
    qputenv("ZELVANO_MACHINE_REGISTRY_DIR", machineDir().toUtf8());
    qputenv("XDG_CONFIG_HOME", (root_.path() + QStringLiteral("/config")).toUtf8());
}

TempHives::~TempHives() {
    for (const SavedVariable& variable : saved_) {
        if (variable.wasSet)
            qputenv(variable.name, variable.value);
        else
            qunsetenv(variable.name);
    }
}

void TempHives::makeMachineHiveUnwritable() {
    const QString blocker = root_.path() + QStringLiteral("/not-a-folder");
    QFile file(blocker);
    file.open(QIODevice::WriteOnly);
    // The constructor has already saved this variable, so the destructor still restores it.
    qputenv("ZELVANO_MACHINE_REGISTRY_DIR", (blocker + QStringLiteral("/hklm")).toUtf8());
}
