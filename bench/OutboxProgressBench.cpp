// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog of a send to many, with a long list:
//
//   outbox_progress_bench [QUEUED] [SENT]
//
// QUEUED recipients (100,000) are queued in an outbox in a temporary folder; the
// window's progress dialog lists them and sends through a loopback gateway that
// answers at once, and is stopped once SENT (2,000) have been sent. A timer asking to
// run every 5 ms measures the longest time the user interface thread went without
// running it: the longest frame (aim: none over 100 ms). Prints that, and how long the
// list took to fill. Exits 1 when a frame was over 100 ms. Run it on the offscreen platform
// (QT_QPA_PLATFORM=offscreen) or a display.

#include "LoopbackReplyServer.h"
#include "support/BenchPlatform.h"

#include "dispatch/Outbox.h"
#include "frame/OutboxOutcomeModel.h"
#include "frame/OutboxProgressDialog.h"
#include "frame/OutboxRun.h"
#include "net/SendCancel.h"
#include "net/TcpTransport.h"
#include "platform/EventGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int queued = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100'000;
    const int toSend = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, queued) : 2'000;

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Outbox.db"));
    {
        QList<OutboxRecipient> recipients;
        recipients.reserve(queued);
        for (int i = 0; i < queued; ++i)
            recipients.append(
                {QStringLiteral("Адресат %1").arg(i), QStringLiteral("7000%1").arg(i, 7, 10, QLatin1Char('0')), 1});
        Outbox(path).Enqueue(recipients, QStringLiteral("Привет! Встречаемся в 7 у метро."), false);
    }

    LoopbackReplyServer gateway;
    const std::uint16_t port = gateway.port();
    OutboxPostSettings post;
    post.transport = [port](std::shared_ptr<SendCancel> cancel) {
        return std::make_unique<TcpTransport>(
            [port](const TcpTransport::Endpoint&) {
                return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), port};
            },
            TcpTransport::SystemStoreCheck{}, std::move(cancel));
    };
    OutboxRun run({.outboxPath = path, .post = std::move(post)});
    BenchPlatform platform("outbox_progress_bench");
    Dialogs& dialogs = platform.services().dialogs;
    OutboxProgressDialog dialog(run, dialogs, EventGuard(dialogs), nullptr);
    dialog.show();
    // The first paint loads the fonts: the window has done so long before a send. The
    // window also takes the send lock before the dialog shows, opening the outbox.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    run.lock();

    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    qint64 listFull = -1;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
        const OutboxOutcomeModel& list = dialog.outcomes();
        if (listFull < 0 && list.rowCount() == queued) listFull = clock.elapsed();
        if (list.count(OutboxState::Sent) >= toSend && run.running() && !run.stopAsked())
            dialog.findChild<QPushButton*>(QStringLiteral("bStop"))->click();
        if (!run.running() && listFull >= 0) app.quit();
    });
    clock.start();
    sinceTick.start();
    tick.start();
    dialog.begin({OutboxState::Queued}, true);
    app.exec();

    std::printf("%d queued, %d sent in %lld ms\n", queued, dialog.outcomes().count(OutboxState::Sent),
                static_cast<long long>(clock.elapsed()));
    std::printf("list filled in %lld ms\n", static_cast<long long>(listFull));
    std::printf("longest frame: %lld ms (aim: at most 100)\n", static_cast<long long>(longest));
    return longest <= 100 ? 0 : 1;
}
