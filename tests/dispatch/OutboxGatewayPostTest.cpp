// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox's sender posting through the program's gateway code to a loopback gateway:
// each recipient's outcome as the wire gives it.

#include "OutboxLoopback.h"
#include "OutboxFakeClock.h"
#include "support/FakeGateway.h"

#include "dispatch/OutboxSender.h"
#include "gateways/GatewayCatalogue.h"
#include "gateways/GatewaySecrets.h"
#include "support/FailureOf.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs OutboxSender over a temporary outbox database and checks what each row becomes when a
// loopback gateway accepts, refuses, stays silent or is unreachable. A test queues recipients,
// scripts the gateway's replies, calls Run and then reads the rows or counts. Back-off and pacing
// move the fake clock, so their waits are exact and take no time, while the reply timeout runs in
// real time. The stop test needs a second thread and the system clock, and the last test uses a
// user's gateway with a secret.
struct Wire {
    QTemporaryDir dir;
    // Needs dir declared before it: dir supplies the path, and the reverse order of destruction
    // ends the outbox before the folder is removed.
    Outbox outbox{dir.filePath(QStringLiteral("Outbox.db"))};
    OutboxFakeClock fake;

    void queue(int recipients) {
        QList<OutboxRecipient> list;
        for (int i = 0; i < recipients; ++i) list.append({QString(), RecipientNumber(i), 1});
        outbox.Enqueue(list, QStringLiteral("Привет"), false);
    }
    OutboxSender::Settings settings(std::uint16_t port) {
        OutboxSender::Settings s;
        // The 1500 ms reply timeout is quoted in the expected text of the silent case, so the two
        // change together.
        s.post = LoopbackGatewayPost(port, 1500);
        // The clock's callbacks point into fake, so this Wire must outlive the sender.
        s.clock = fake.clock();
        return s;
    }
    QList<OutboxRow> rows() const {
        QList<OutboxRow> all;
        outbox.ForEach(
            {OutboxState::Queued, OutboxState::Posting, OutboxState::Sent, OutboxState::Failed, OutboxState::Uncertain},
            [&](const OutboxRow& row) {
                all.append(row);
                return true;
            });
        return all;
    }
};

// Each header passed in must end with \r\n, as it is pasted straight before Content-Length. The
// zero length tells the client that no body follows.
FakeGateway::Reply Status(const QByteArray& status, const QByteArray& headers = {}) {
    return {"HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: 0\r\n\r\n"};
}

}  // namespace

// Three recipients, the gateway answering each as scripted: what each row ends as,
// how many requests the gateway got, and how long the test's clock was made to wait.
TEST(OutboxGatewayPost, EachRecipientEndsAsTheGatewayAnsweredIt) {
    struct Case {
        const char* what;
        // Given in order of arrival, not per recipient: in the 429 case the third reply goes to
        // the third recipient and the fourth to the second one's retry.
        QList<FakeGateway::Reply> replies;
        QList<OutboxState> states;
        QList<int> tries;
        const char* reasonOfSecond;
        qint64 waitedMs;
    };
    const QList<Case> cases = {
        {"a refusal in the middle",
         {FakeGateway::ok(), Status("500 Oops"), FakeGateway::ok()},
         {OutboxState::Sent, OutboxState::Failed, OutboxState::Sent},
         {1, 1, 1},
         "Сервер не подтвердил приём: «HTTP/1.1 500 Oops»",
         0},
        {"429 with Retry-After: the others first, then it after 12 s",
         {FakeGateway::ok(), Status("429 Too Many Requests", "Retry-After: 12\r\n"), FakeGateway::ok(),
          FakeGateway::ok()},
         {OutboxState::Sent, OutboxState::Sent, OutboxState::Sent},
         {1, 2, 1},
         "",
         12000},
        {"no reply after the request: uncertain, not tried again",
         {FakeGateway::ok(), FakeGateway::Reply{"", false}, FakeGateway::ok()},
         {OutboxState::Sent, OutboxState::Uncertain, OutboxState::Sent},
         {1, 1, 1},
         "Сервер spb.mts.test:80 не отвечает дольше 1500 мс",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wire wire;
        wire.queue(3);
        FakeGateway gateway;
        gateway.script(c.replies);
        OutboxSender(wire.outbox, wire.settings(gateway.port())).Run();

        const QList<OutboxRow> rows = wire.rows();
        ASSERT_EQ(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[i].state, c.states[i]) << i;
            EXPECT_EQ(rows[i].tries, c.tries[i]) << i;
        }
        EXPECT_TRUE(rows[1].reason.startsWith(QString::fromUtf8(c.reasonOfSecond))) << qPrintable(rows[1].reason);
        EXPECT_EQ(gateway.requests(0).size(), c.replies.size());
        EXPECT_EQ(wire.fake.elapsed(), c.waitedMs);
    }
}

// A gateway no connection reaches: tried again after 2, 4 and 8 s, then failed with
// the reason a single send gives.
TEST(OutboxGatewayPost, AGatewayThatCannotBeReachedIsTriedThreeTimesMore) {
    std::uint16_t closedPort;
    {
        // Takes a port and gives it up at the end of the block, so that connections to it are
        // refused.
        FakeGateway gone;
        closedPort = gone.port();
    }
    Wire wire;
    wire.queue(1);
    QList<qint64> postedAt;
    OutboxSender::Settings settings = wire.settings(closedPort);
    settings.events.posting = [&](const OutboxRow&) { postedAt.append(wire.fake.elapsed()); };
    OutboxSender(wire.outbox, std::move(settings)).Run();

    // Four attempts, each wait added to the last: 2000, then 2000 + 4000 = 6000, then 6000 + 8000
    // = 14000. Repeating cannot send twice here because no request went out; an unanswered one
    // ends uncertain instead.
    EXPECT_EQ(postedAt, (QList<qint64>{0, 2000, 6000, 14000}));
    const OutboxRow row = wire.rows().value(0);
    EXPECT_EQ(row.state, OutboxState::Failed);
    EXPECT_EQ(row.reason, QStringLiteral("Узел spb.mts.test:80 отказал в соединении"));
}

// Stop while the gateway sits on a request: that post ends uncertain at once, the
// rows after it stay queued, none is left posting, and Run returns.
TEST(OutboxGatewayPost, StopDuringAPostOnTheWire) {
    Wire wire;
    wire.queue(4);
    FakeGateway gateway;
    gateway.script({FakeGateway::ok(), FakeGateway::Reply{"", false}});
    OutboxSender::Settings settings = wire.settings(gateway.port());
    // The fake clock's counter has no lock and its waits return at once, so this test with two
    // threads takes the system clock.
    settings.clock = OutboxClock::System();
    OutboxSender sender(wire.outbox, std::move(settings));
    std::thread stopper([&] {
        // Waits for the second request, so that Stop falls after the first post was answered and
        // while the second hangs.
        gateway.requests(2);
        sender.Stop();
    });
    const OutboxCounts counts = sender.Run();
    // Must come before the locals go away: the thread refers to them, and destroying an unjoined
    // std::thread ends the program.
    stopper.join();

    EXPECT_EQ(counts.sent, 1);
    EXPECT_EQ(counts.uncertain, 1);
    EXPECT_EQ(counts.queued, 2);
    EXPECT_EQ(counts.posting, 0);
    EXPECT_EQ(gateway.requests(0).size(), 2);
}

// A user's gateway: its secret collected before the send (never asked for on the
// sender's thread) and its minimum interval; a built-in gateway has none.
TEST(OutboxGatewayPost, UsesTheUserGatewaysCollectedSecretAndInterval) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("mine.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"id": 120, "name": "Мой", "url": "http://gw.test/send?key={secret:key}&to={number}&text={text}",
                   "min_interval_ms": 2500})");
    // Closing writes out what is buffered, before the catalogue reads the file from disk.
    file.close();
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(folder.path());
    ASSERT_TRUE(catalogue.Find(120));

    int asked = 0;
    GatewaySecrets secrets({.prompt = [&](const SecretRequest&) -> std::optional<QString> {
        ++asked;
        return QStringLiteral("K3Y");
    }});
    // Gateway 1 brings no prompt, and 120 asks once although it is listed twice.
    const auto collected = CollectOutboxSecrets(catalogue, secrets, {1, 120, 120});
    EXPECT_EQ(asked, 1);

    Wire wire;
    wire.outbox.Enqueue(
        {{QString(), QStringLiteral("79210000001"), 120}, {QString(), QStringLiteral("79210000002"), 120}},
        QStringLiteral("Привет"), false);
    FakeGateway gateway;
    OutboxPostSettings post;
    post.catalogue = catalogue;
    post.secrets = collected;
    // Whatever host is asked for, the connection goes to loopback. The port is captured by value,
    // and cancel is handed on to the transport.
    post.transport = [port = gateway.port()](std::shared_ptr<SendCancel> cancel) {
        return std::make_unique<TcpTransport>(
            [port](const TcpTransport::Endpoint&) {
                return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), port};
            },
            TcpTransport::SystemStoreCheck{}, std::move(cancel));
    };
    OutboxSender::Settings settings;
    settings.post = OutboxGatewayPost(std::move(post));
    settings.minIntervalMs = OutboxMinIntervals(catalogue);
    settings.clock = wire.fake.clock();
    QList<qint64> postedAt;
    settings.events.posting = [&](const OutboxRow&) { postedAt.append(wire.fake.elapsed()); };
    const OutboxCounts counts = OutboxSender(wire.outbox, std::move(settings)).Run();

    EXPECT_EQ(counts.sent, 2);
    EXPECT_EQ(asked, 1);
    // The first post goes out at once and the second waits for the 2500 ms set in the gateway's
    // file.
    EXPECT_EQ(postedAt, (QList<qint64>{0, 2500}));
    EXPECT_TRUE(gateway.requests(1).value(0).bytes.startsWith("GET /send?key=K3Y&to=79210000001"));
    EXPECT_EQ(OutboxMinIntervals(catalogue)(1), 0);
}
