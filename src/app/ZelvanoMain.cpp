// SPDX-License-Identifier: GPL-3.0-or-later
// zelvano: the desktop program.

#include "frame/Main.h"
#include "platform/DesktopPlatform.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // No application display name: Qt would append it to the window caption. The
    // application title belongs to the error boxes.
    QGuiApplication::setDesktopFileName(QStringLiteral("zelvano"));
    DesktopPlatform platform(QStringLiteral(".: Zelvano :."), QStringLiteral("Zelvano.hlp"));
    TFrmMain window(platform.services());
    platform.setMainWindow(&window);
    window.show();
    return QApplication::exec();
}
