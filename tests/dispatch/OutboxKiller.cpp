// SPDX-License-Identifier: GPL-3.0-or-later
// A second process for the outbox's crash test. It queues a message to N recipients
// (unless the outbox has rows already), sends them through built-in gateway 1 to a
// loopback gateway on PORT, and kills itself with SIGKILL at the Kth point where the
// outbox or the sent log has just changed (0: never):
//   outbox_killer INSTALL_DIR PORT K N
// The points, for each recipient in turn: posting committed; the gateway's reply
// read, before the outbox knows; sent committed; its log line written; logged
// committed. Exits 0 when every row is sent, 1 (with the message) otherwise.

#include "OutboxLoopback.h"
#include "support/PinnedLocaleFormats.h"

#include "dispatch/OutboxSender.h"
#include "platform/ZelvanoError.h"
#include "sentlog/OutboxSentLog.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

int killAt = 0;
int reached = 0;

void point() {
    if (++reached == killAt) std::raise(SIGKILL);
}

// The sent log, with a point before each line (the row's sent is committed) and one
// after it (the outbox does not know yet).
class PointedLog : public OutboxLog {
public:
    explicit PointedLog(OutboxLog& log) : log_(log) {}
    void Append(const OutboxRow& row) override {
        point();
        log_.Append(row);
        point();
    }
    bool Holds(const OutboxRow& row) override { return log_.Holds(row); }

private:
    OutboxLog& log_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: outbox_killer INSTALL_DIR PORT K N\n");
        return 1;
    }
    const QString installDir = args[1];
    const auto port = static_cast<std::uint16_t>(args[2].toUInt());
    killAt = args[3].toInt();
    try {
        Outbox outbox(Outbox::PathIn(installDir));
        if (outbox.Counts().total() == 0) {
            QList<OutboxRecipient> recipients;
            for (int i = 0; i < args[4].toInt(); ++i)
                recipients.append({QStringLiteral("Адресат %1").arg(i), RecipientNumber(i), 1});
            outbox.Enqueue(recipients, QStringLiteral("Привет\r\nвсем"), true);
        }
        OutboxSendLock lock(outbox);
        PinnedLocaleFormats formats;
        OutboxSentLog sentLog(installDir, formats);
        PointedLog log(sentLog);

        const OutboxPost send = LoopbackGatewayPost(port);
        OutboxSender::Settings settings;
        settings.post = [&send](const OutboxRow& row, const std::shared_ptr<SendCancel>& cancel) {
            send(row, cancel);
            point();
        };
        settings.log = &log;
        settings.events.posting = [](const OutboxRow&) { point(); };
        settings.events.outcome = [](const OutboxRow& row) {
            if (row.state == OutboxState::Sent) point();
        };
        settings.events.logFailed = [](const QString& reason) { std::fprintf(stderr, "%s\n", qPrintable(reason)); };
        OutboxSender sender(outbox, std::move(settings));
        const OutboxCounts counts = sender.Run();
        return counts.sent == counts.total() ? 0 : 1;
    } catch (const ZelvanoError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
