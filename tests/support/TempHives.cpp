#include "support/TempHives.h"

#include <QDir>
#include <QFile>

TempHives::TempHives()
    : oldUser_(qgetenv("ZELVANO_REGISTRY_DIR")),
      oldMachine_(qgetenv("ZELVANO_MACHINE_REGISTRY_DIR")),
      hadUser_(qEnvironmentVariableIsSet("ZELVANO_REGISTRY_DIR")),
      hadMachine_(qEnvironmentVariableIsSet("ZELVANO_MACHINE_REGISTRY_DIR")) {
    QDir().mkpath(installDir() + QStringLiteral("/Data"));
    qputenv("ZELVANO_REGISTRY_DIR", userDir().toUtf8());
    qputenv("ZELVANO_MACHINE_REGISTRY_DIR", machineDir().toUtf8());
}

TempHives::~TempHives() {
    if (hadUser_)
        qputenv("ZELVANO_REGISTRY_DIR", oldUser_);
    else
        qunsetenv("ZELVANO_REGISTRY_DIR");
    if (hadMachine_)
        qputenv("ZELVANO_MACHINE_REGISTRY_DIR", oldMachine_);
    else
        qunsetenv("ZELVANO_MACHINE_REGISTRY_DIR");
}

void TempHives::makeMachineHiveUnwritable() {
    const QString blocker = root_.path() + QStringLiteral("/not-a-folder");
    QFile file(blocker);
    file.open(QIODevice::WriteOnly);
    qputenv("ZELVANO_MACHINE_REGISTRY_DIR", (blocker + QStringLiteral("/hklm")).toUtf8());
}
