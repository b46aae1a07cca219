// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox sending to many through a loopback gateway that answers at once:
//   outbox_bench [RECIPIENTS] [ROUNDS]   RECIPIENTS through the outbox (queue, post,
//       mark, log each), by turns with as many single sends (DispatchSend, a new
//       client each, as the window's send makes); total time and time per recipient
//       of each, and the outbox's overhead a recipient against a single send (aims:
//       1,000 recipients under 3 s; overhead at most 2 × a single send).
//   outbox_bench memory [QUEUED] [SENT]   QUEUED recipients queued, then SENT of them
//       sent; the process's resident memory before queueing, and its peak while
//       queueing and while sending (aim: under 60 MB).
// The outbox and its sent log live in a temporary folder, on the same disk as /tmp.

#include "LoopbackReplyServer.h"
#include "ProcessMemory.h"

#include "dispatch/DispatchSend.h"
#include "dispatch/OutboxGatewayPost.h"
#include "dispatch/OutboxSender.h"
#include "dispatch/ProductSettings.h"
#include "net/HttpClient.h"
#include "net/SendCancel.h"
#include "net/TcpTransport.h"
#include "platform/LocaleFormats.h"
#include "sentlog/OutboxSentLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QString kMessage = QStringLiteral("Привет! Встречаемся в 7 у метро, не опаздывай.");

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::unique_ptr<HttpTransport> LoopbackTransport(std::uint16_t port, std::shared_ptr<SendCancel> cancel = nullptr) {
    return std::make_unique<TcpTransport>(
        [port](const TcpTransport::Endpoint&) {
            return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), port};
        },
        TcpTransport::SystemStoreCheck{}, std::move(cancel));
}

QString Number(int i) { return QStringLiteral("7000%1").arg(i, 7, 10, QLatin1Char('0')); }

OutboxSender::Settings SenderSettings(std::uint16_t port, OutboxLog* log) {
    OutboxPostSettings post;
    post.transport = [port](std::shared_ptr<SendCancel> cancel) { return LoopbackTransport(port, std::move(cancel)); };
    OutboxSender::Settings settings;
    settings.post = OutboxGatewayPost(std::move(post));
    settings.log = log;
    return settings;
}

void Queue(Outbox& outbox, int recipients) {
    QList<OutboxRecipient> list;
    list.reserve(recipients);
    for (int i = 0; i < recipients; ++i) list.append({QStringLiteral("Адресат %1").arg(i), Number(i), 1});
    outbox.Enqueue(list, kMessage, true);
}

// The single sends' total time.
double SingleSends(std::uint16_t port, int count) {
    const ProductSettings product = ProductSettings::Defaults();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        HttpClient client(LoopbackTransport(port));
        const SendOutcome outcome = DispatchSend(client, product, {1, 1, Number(i), kMessage, CaptureSendStamp()});
        if (!outcome.sent()) std::fprintf(stderr, "single send failed: %s\n", qPrintable(outcome.reason));
    }
    return seconds(Clock::now() - start);
}

// The outbox's total time, from queueing to the last row logged.
double OutboxSends(std::uint16_t port, int count) {
    QTemporaryDir install;
    QDir(install.path()).mkpath(QStringLiteral("Data"));
    CLibraryLocaleFormats formats;
    OutboxSentLog log(install.path(), formats);
    const Clock::time_point start = Clock::now();
    Outbox outbox(Outbox::PathIn(install.path()));
    Queue(outbox, count);
    OutboxSendLock lock(outbox);
    outbox.RecoverInterrupted();
    const OutboxCounts counts = OutboxSender(outbox, SenderSettings(port, &log)).Run();
    const double total = seconds(Clock::now() - start);
    if (counts.sent != count) std::fprintf(stderr, "outbox: %d of %d sent\n", counts.sent, count);
    return total;
}

int Timing(int recipients, int rounds) {
    LoopbackReplyServer server;
    std::vector<double> single;
    std::vector<double> outbox;
    for (int round = 0; round < rounds; ++round) {
        single.push_back(SingleSends(server.port(), recipients));
        outbox.push_back(OutboxSends(server.port(), recipients));
        std::printf("round %d: %d single sends %.3f s (%.3f ms each); outbox %.3f s (%.3f ms a recipient, overhead "
                    "%.2f × a single send)\n",
                    round + 1, recipients, single.back(), single.back() * 1e3 / recipients, outbox.back(),
                    outbox.back() * 1e3 / recipients, (outbox.back() - single.back()) / single.back());
    }
    std::sort(single.begin(), single.end());
    std::sort(outbox.begin(), outbox.end());
    const double s = single[single.size() / 2];
    const double o = outbox[outbox.size() / 2];
    std::printf("median: single send %.3f ms; outbox %.3f s for %d recipients, %.3f ms a recipient, overhead %.3f ms, "
                "%.2f × a single send (aims: under 3 s; overhead at most 2 ×)\n",
                s * 1e3 / recipients, o, recipients, o * 1e3 / recipients, (o - s) * 1e3 / recipients, (o - s) / s);
    return 0;
}

int Memory(int queued, int sent) {
    LoopbackReplyServer server;
    QTemporaryDir install;
    QDir(install.path()).mkpath(QStringLiteral("Data"));
    const long before = statusKilobytes("VmRSS:");
    Outbox outbox(Outbox::PathIn(install.path()));
    const Clock::time_point start = Clock::now();
    Queue(outbox, queued);
    const double queueing = seconds(Clock::now() - start);
    const long queueingPeak = statusKilobytes("VmHWM:");
    // From here the peak is the sending's own (Linux: "5" resets the peak).
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
    clearRefs.close();
    CLibraryLocaleFormats formats;
    OutboxSentLog log(install.path(), formats);
    OutboxSender::Settings settings = SenderSettings(server.port(), &log);
    int done = 0;
    OutboxSender* running = nullptr;
    settings.events.outcome = [&](const OutboxRow&) {
        if (++done == sent) running->Stop();
    };
    OutboxSender sender(outbox, std::move(settings));
    running = &sender;
    const OutboxCounts counts = sender.Run();
    std::printf("%d queued in %.2f s, %d sent, %d still queued; resident memory before queueing %.1f MB, peak while "
                "queueing %.1f MB, peak while sending %.1f MB (aim: under 60 MB)\n",
                queued, queueing, counts.sent, counts.queued, before / 1024.0, queueingPeak / 1024.0,
                statusKilobytes("VmHWM:") / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("memory"))
        return Memory(args.value(2, QStringLiteral("100000")).toInt(), args.value(3, QStringLiteral("2000")).toInt());
    return Timing(args.value(1, QStringLiteral("1000")).toInt(), args.value(2, QStringLiteral("3")).toInt());
}
