// SPDX-License-Identifier: GPL-3.0-or-later
// The send action in the real window on the offscreen platform, against a gateway on
// 127.0.0.1 (every connection of the window goes there).
//
//   send_action_bench [sends]
//
//   Ctrl+Enter to the wire   from the key press on the message box to the arrival of
//                            the request's last byte at the gateway: the action's
//                            update, the stamp, the build, the worker thread started,
//                            the connection and the post. Median and minimum of the
//                            sends (default 200).
//   a slow gateway           one send whose reply comes 2 s after the request; a timer
//                            asks the status bar to repaint every 16 ms meanwhile, and
//                            the timer's ticks and the bar's paints during the send are
//                            counted (about 125 each if the window never stalls).

#include "LoopbackReplyServer.h"
#include "app/Installation.h"
#include "composer/NewMessagePage.h"
#include "frame/Main.h"
#include "support/BenchPlatform.h"
#include "support/PaintCounter.h"
#include "widgets/Memo.h"
#include "widgets/StatusBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QString kSuccess = QStringLiteral("Сообщение отправлено успешно!");

std::int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void pressCtrlEnter(QWidget* target) { QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int sends = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QTemporaryDir root;
    qputenv("ZELVANO_REGISTRY_DIR", QFile::encodeName(root.filePath(QStringLiteral("hkcu"))));
    qputenv("ZELVANO_MACHINE_REGISTRY_DIR", QFile::encodeName(root.filePath(QStringLiteral("hklm"))));
    Install(root.filePath(QStringLiteral("install")), {});

    QApplication app(argc, argv);
    LoopbackReplyServer gateway;
    BenchPlatform platform("send_action_bench");
    platform.setGatewayPort(gateway.port());
    platform.expectDialog(kSuccess);
    TFrmMain window(platform.services());
    window.show();
    QCoreApplication::processEvents();
    // The developers as the recipient, picked from the recipient menu.
    const NewMessagePage& page = window.newMessagePage();
    auto* recipients = page.findChild<QMenu*>(QStringLiteral("pmNumbers"));
    emit recipients->aboutToShow();
    recipients->actions().first()->trigger();
    auto* message = page.findChild<TMemo*>(QStringLiteral("mMsg"));
    message->SetText(QStringLiteral("Привет! Встречаемся в 7 у метро, не опаздывай."));
    message->setFocus();
    QCoreApplication::processEvents();

    std::vector<double> micros;
    for (int i = 0; i < sends; ++i) {
        const std::int64_t pressed = nowNanos();
        pressCtrlEnter(message);
        const std::int64_t arrived = gateway.lastRequestNanos();
        if (arrived < pressed) {
            std::fprintf(stderr, "send_action_bench: send %d did not reach the gateway\n", i + 1);
            return 1;
        }
        micros.push_back((arrived - pressed) / 1000.0);
        QCoreApplication::processEvents();
    }
    std::sort(micros.begin(), micros.end());
    std::printf("Ctrl+Enter to the request's last byte at the gateway, %d sends: median %.0f us, minimum %.0f us\n",
                sends, micros[micros.size() / 2], micros.front());

    gateway.setReplyDelay(2000);
    PaintCounter painted(&window.statusBar());
    int ticks = 0;
    QTimer repaint;
    repaint.setInterval(16);
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        ++ticks;
        window.statusBar().update();
    });
    repaint.start();
    QElapsedTimer clock;
    clock.start();
    pressCtrlEnter(message);
    const qint64 took = clock.elapsed();
    repaint.stop();
    std::printf("a reply after 2 s: the send took %lld ms; meanwhile %d timer ticks and %d paints of the status bar\n",
                static_cast<long long>(took), ticks, painted.paints);

    if (platform.expectedDialogs() != sends + 1) {
        std::fprintf(stderr, "send_action_bench: %d of %d sends succeeded\n", platform.expectedDialogs(), sends + 1);
        return 1;
    }
    return 0;
}
