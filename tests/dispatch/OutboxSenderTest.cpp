// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutboxFakeClock.h"

#include "dispatch/OutboxSender.h"
#include "net/GatewayBusyError.h"
#include "net/SendCancel.h"
#include "net/SendUncertainError.h"
#include "net/UnreachedGatewayError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

namespace {

// What the post does on each try of a number: throws, or returns (taken).
using Try = std::function<void()>;

struct Post {
    qint64 at;
    QString number;
};

struct SenderFixture {
    QTemporaryDir dir;
    Outbox outbox{dir.filePath(QStringLiteral("Outbox.db"))};
    OutboxFakeClock fake;
    QList<Post> posts;
    // By number, the outcome of each try in turn; past the last, taken.
    std::map<QString, QList<Try>> tries;
    std::function<int(int)> minInterval;
    std::function<void(const OutboxRow&, const std::shared_ptr<SendCancel>&)> onPost;

    QString queue(const QStringList& numbers, int gateway = 1) {
        QList<OutboxRecipient> recipients;
        for (const QString& number : numbers) recipients.append({number, number, gateway});
        return outbox.Enqueue(recipients, QStringLiteral("Привет"), false).messageId;
    }

    OutboxSender::Settings settings() {
        OutboxSender::Settings s;
        s.post = [this](const OutboxRow& row, const std::shared_ptr<SendCancel>& cancel) {
            posts.append({fake.elapsed(), row.number});
            if (onPost) onPost(row, cancel);
            QList<Try>& left = tries[row.number];
            if (!left.isEmpty()) left.takeFirst()();
        };
        s.minIntervalMs = minInterval;
        s.clock = fake.clock();
        return s;
    }

    OutboxCounts run() {
        OutboxSender sender(outbox, settings());
        return sender.Run();
    }

    OutboxRow rowOf(const QString& number) {
        OutboxRow found;
        outbox.ForEach(
            {OutboxState::Queued, OutboxState::Posting, OutboxState::Sent, OutboxState::Failed, OutboxState::Uncertain},
            [&](const OutboxRow& row) {
                if (row.number != number) return true;
                found = row;
                return false;
            });
        return found;
    }

    QList<qint64> postTimes(const QString& number) const {
        QList<qint64> times;
        for (const Post& p : posts)
            if (p.number == number) times.append(p.at);
        return times;
    }
};

void Unreached() { throw UnreachedGatewayError(QStringLiteral("Не удалось соединиться с 127.0.0.1:1")); }
void Busy(std::optional<int> retryAfter) {
    throw GatewayBusyError(QStringLiteral("Сервер не подтвердил приём: «HTTP/1.1 429»"), retryAfter);
}

}  // namespace

// One recipient's refusal, in the middle, stops none of the others: each is posted
// once and ends as its own post did, the refused one with the gateway's reason.
TEST(OutboxSender, OneFailureInTheMiddleLeavesTheOthersSent) {
    SenderFixture f;
    f.queue({"111", "222", "333"});
    f.tries["222"] = {[] { throw ZelvanoError(QStringLiteral("Неверный номер")); }};

    const OutboxCounts counts = f.run();

    EXPECT_EQ(counts.sent, 2);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(counts.total(), 3);
    ASSERT_EQ(f.posts.size(), 3);
    EXPECT_EQ(f.rowOf("222").state, OutboxState::Failed);
    EXPECT_EQ(f.rowOf("222").reason, QStringLiteral("Неверный номер"));
    EXPECT_EQ(f.rowOf("333").state, OutboxState::Sent);
}

// How each kind of failed post ends, and when the row is tried again (milliseconds
// after its first post on the test's clock).
TEST(OutboxSender, RetriesOnlyWhatSurelyDidNotReachTheGatewayOrWhatItAskedToRepeat) {
    struct Case {
        const char* what;
        QList<Try> tries;
        OutboxState state;
        QList<qint64> postedAt;
    };
    const QList<Case> cases = {
        {"unreachable every time: three retries after 2, 4, 8 s, then failed",
         {Unreached, Unreached, Unreached, Unreached},
         OutboxState::Failed,
         {0, 2000, 6000, 14000}},
        {"unreachable once, then taken", {Unreached}, OutboxState::Sent, {0, 2000}},
        {"429 with Retry-After 5", {[] { Busy(5); }}, OutboxState::Sent, {0, 5000}},
        {"503 with Retry-After 0", {[] { Busy(0); }}, OutboxState::Sent, {0, 0}},
        {"Retry-After beyond a minute waits a minute", {[] { Busy(3600); }}, OutboxState::Sent, {0, 60000}},
        {"429 without Retry-After: the back-off",
         {[] { Busy(std::nullopt); }, [] { Busy(std::nullopt); }},
         OutboxState::Sent,
         {0, 2000, 6000}},
        {"429 every time: failed after three retries",
         {[] { Busy(1); }, [] { Busy(1); }, [] { Busy(1); }, [] { Busy(1); }},
         OutboxState::Failed,
         {0, 1000, 2000, 3000}},
        {"request out, reply lost: uncertain, never again",
         {[] { throw SendUncertainError(QStringLiteral("Сервер 127.0.0.1:1 не отвечает дольше 60 с")); }},
         OutboxState::Uncertain,
         {0}},
        {"refused by the gateway: failed at once",
         {[] { throw ZelvanoError(QStringLiteral("Сервер не подтвердил приём: «HTTP/1.1 500»")); }},
         OutboxState::Failed,
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SenderFixture f;
        f.queue({"111"});
        f.tries["111"] = c.tries;

        f.run();

        const OutboxRow row = f.rowOf("111");
        EXPECT_EQ(row.state, c.state);
        EXPECT_EQ(row.tries, c.postedAt.size());
        EXPECT_EQ(f.postTimes("111"), c.postedAt);
    }
}

// While one recipient waits for its retry, the others go on: the wait holds up only
// its own row.
TEST(OutboxSender, OthersGoOnWhileARowWaitsForItsRetry) {
    SenderFixture f;
    f.queue({"111", "222", "333"});
    f.tries["111"] = {Unreached};

    f.run();

    EXPECT_EQ(f.postTimes("222"), QList<qint64>{0});
    EXPECT_EQ(f.postTimes("333"), QList<qint64>{0});
    EXPECT_EQ(f.postTimes("111"), (QList<qint64>{0, 2000}));
    EXPECT_EQ(f.outbox.Counts().sent, 3);
}

// A retry's time further ahead than any wait the sender sets means the clock went
// back since (or the file was written elsewhere): the row is due now, not in hours.
TEST(OutboxSender, ARetryTimeFarAheadOfTheClockIsDueAtOnce) {
    SenderFixture f;
    f.queue({"111"});
    const qint64 id = f.rowOf("111").id;
    ASSERT_TRUE(f.outbox.MarkPosting(id, f.fake.now));
    f.outbox.PutBack(id, QStringLiteral("занят"), f.fake.now + 10LL * 3600 * 1000);

    f.run();

    EXPECT_EQ(f.postTimes("111"), QList<qint64>{0});
    EXPECT_EQ(f.rowOf("111").state, OutboxState::Sent);
}

// A gateway's minimum interval spaces its own posts; another gateway's rows are sent
// in between.
TEST(OutboxSender, KeepsEachGatewaysMinimumIntervalBetweenItsPosts) {
    SenderFixture f;
    f.queue({"111", "222", "333"}, 7);
    f.queue({"444", "555"}, 8);
    f.minInterval = [](int gateway) { return gateway == 7 ? 1500 : 0; };

    f.run();

    QList<std::pair<qint64, QString>> order;
    for (const Post& p : f.posts) order.append({p.at, p.number});
    const QList<std::pair<qint64, QString>> expected = {
        {0, "111"}, {0, "444"}, {0, "555"}, {1500, "222"}, {3000, "333"}};
    EXPECT_EQ(order, expected);
}

// Stopped during a post: the post is cancelled; one whose request had gone out ends
// uncertain, and every row not yet posted stays queued, none left posting.
TEST(OutboxSender, StopDuringAPostLeavesItUncertainAndTheRestQueued) {
    SenderFixture f;
    f.queue({"111", "222", "333", "444"});
    OutboxSender* running = nullptr;
    f.onPost = [&](const OutboxRow& row, const std::shared_ptr<SendCancel>& cancel) {
        if (row.number != "222") return;
        running->Stop();
        ASSERT_TRUE(cancel->cancelled());
        throw SendUncertainError(QStringLiteral("Отправка прервана"));
    };
    OutboxSender sender(f.outbox, f.settings());
    running = &sender;

    const OutboxCounts counts = sender.Run();

    EXPECT_EQ(counts.sent, 1);
    EXPECT_EQ(counts.uncertain, 1);
    EXPECT_EQ(counts.queued, 2);
    EXPECT_EQ(counts.posting, 0);
    EXPECT_EQ(f.posts.size(), 2);
}

// Stopped before the request left: the row goes back to the queue as it was, its
// try not counted.
TEST(OutboxSender, StopBeforeTheRequestLeftPutsTheRowBackUntried) {
    SenderFixture f;
    f.queue({"111", "222"});
    OutboxSender* running = nullptr;
    f.onPost = [&](const OutboxRow&, const std::shared_ptr<SendCancel>&) {
        running->Stop();
        throw SendCancelledError();
    };
    OutboxSender sender(f.outbox, f.settings());
    running = &sender;

    const OutboxCounts counts = sender.Run();

    EXPECT_EQ(counts.queued, 2);
    EXPECT_EQ(f.rowOf("111").tries, 0);
    EXPECT_EQ(f.posts.size(), 1);
}

// The system clock's wait ends at its time, or at once when woken, also by a wake that
// came before the wait began (a Stop just before the sender waits is not lost).
TEST(OutboxClock, TheSystemClockWaitsUntilItsTimeOrAWake) {
    OutboxClock clock = OutboxClock::System();
    const qint64 start = clock.nowMs();
    EXPECT_TRUE(clock.waitUntil(start + 50));
    EXPECT_GE(clock.nowMs(), start + 50);

    clock.wake();
    EXPECT_FALSE(clock.waitUntil(clock.nowMs() + 60'000));

    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        clock.wake();
    });
    const qint64 before = clock.nowMs();
    EXPECT_FALSE(clock.waitUntil(before + 60'000));
    EXPECT_LT(clock.nowMs() - before, 30'000);
    waker.join();
}
