// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/OutboxSender.h"

#include "net/GatewayBusyError.h"
#include "net/SendCancel.h"
#include "net/SendUncertainError.h"
#include "net/UnreachedGatewayError.h"
#include "platform/ZelvanoError.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLockFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Tries after the first when the request surely did not reach the gateway, and the
// wait before each.
constexpr int kRetries = 3;
constexpr qint64 kBackOffMs[kRetries] = {2000, 4000, 8000};
// The longest Retry-After the sender honours.
constexpr qint64 kLongestRetryAfterMs = kOutboxLongestWaitMs;

}  // namespace

// With waitMs at 0 the lock is tried once and a held one is refused at once. The stale time must
// be set before the try, because QLockFile otherwise treats a lock older than 30 seconds as stale.
OutboxSendLock::OutboxSendLock(const Outbox& outbox, int waitMs)
    : lock_(std::make_unique<QLockFile>(outbox.path() + QStringLiteral(".lock"))) {
    // Only a lock whose process is gone is stale, however old: a long send keeps it.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(waitMs)) return;
    // This error means somebody holds the lock; others, such as a folder that cannot be written,
    // fall through to the message about the file.
    if (lock_->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        lock_->getLockInfo(&pid, &host, &application);
        throw ZelvanoError(QStringLiteral("Очередь сообщений уже отправляет другая программа (%1, процесс %2)")
                               .arg(application.isEmpty() ? QStringLiteral("неизвестная") : application)
                               .arg(pid));
    }
    throw ZelvanoError(QStringLiteral("Не удалось занять очередь сообщений: нельзя создать файл %1")
                           .arg(QDir::toNativeSeparators(outbox.path() + QStringLiteral(".lock"))));
}

OutboxSendLock::~OutboxSendLock() = default;

void ReconcileOutboxLog(Outbox& outbox, OutboxLog& log) {
    outbox.ForEach({OutboxState::Sent}, [&](const OutboxRow& row) {
        if (!row.log || row.logged) return true;
        // Append comes before MarkLogged, so a stop between them leaves a written line with
        // `logged` still false. On the next run Holds finds that line and only the flag is set.
        if (!log.Holds(row)) log.Append(row);
        outbox.MarkLogged(row.id);
        return true;
    });
}

OutboxClock OutboxClock::System() {
    struct Shared {
        std::mutex mutex;
        std::condition_variable woken;
        bool pending = false;  // a wake not yet taken by a wait
    };
    // Copies of the clock share this state through the two lambdas, so a wake on one copy ends a
    // wait on another.
    auto shared = std::make_shared<Shared>();
    OutboxClock clock;
    clock.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    clock.waitUntil = [shared](qint64 untilMs) {
        std::unique_lock lock(shared->mutex);
        for (;;) {
            // Checked before sleeping, so a wake that came before the wait began still ends it.
            // The flag is cleared here, so one wake ends one wait.
            if (shared->pending) {
                shared->pending = false;
                return false;
            }
            const qint64 left = untilMs - QDateTime::currentMSecsSinceEpoch();
            if (left <= 0) return true;
            // May return early, so the loop checks the flag and works out the time left again.
            shared->woken.wait_for(lock, std::chrono::milliseconds(left));
        }
    };
    clock.wake = [shared] {
        {
            std::lock_guard lock(shared->mutex);
            shared->pending = true;
        }
        shared->woken.notify_all();
    };
    return clock;
}

struct OutboxSender::State {
    std::atomic<bool> stopped = false;
    std::mutex mutex;  // guards current
    std::shared_ptr<SendCancel> current;
    // When each gateway's last post ended.
    QHash<int, qint64> lastPostEndMs;
};

OutboxSender::OutboxSender(Outbox& outbox, Settings settings)
    : outbox_(outbox), settings_(std::move(settings)), state_(std::make_unique<State>()) {}

OutboxSender::~OutboxSender() = default;

bool OutboxSender::stopped() const { return state_->stopped.load(); }

void OutboxSender::Stop() {
    // Set before the mutex is taken: either the cancel below finds the current post, or post()
    // sees the flag when it installs its own. Nothing clears it, so a later Run posts nothing and
    // just returns the counts.
    state_->stopped = true;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->current) state_->current->cancel();
    }
    if (settings_.clock.wake) settings_.clock.wake();
}

namespace {

// Reads the row again because the caller's copy lacks the reason and the retry time that the
// outbox recorded.
void tell(const std::function<void(const OutboxRow&)>& event, Outbox& outbox, qint64 id) {
    if (!event) return;
    if (const std::optional<OutboxRow> row = outbox.Row(id)) event(*row);
}

}  // namespace

OutboxCounts OutboxSender::Run(const QString& messageId) {
    const OutboxClock& clock = settings_.clock;
    const auto intervalOf = [&](int gateway) {
        return settings_.minIntervalMs ? std::max(0, settings_.minIntervalMs(gateway)) : 0;
    };
    while (!stopped()) {
        const qint64 now = clock.nowMs();
        // The gateways whose minimum interval since their last post has not passed, and
        // the soonest one of them is free again.
        QList<int> waiting;
        std::optional<qint64> soonestFree;
        // Suppose a gateway with a 5000 ms interval ended its last post at 10000. At 12000 it is
        // free only at 15000, so its id joins `waiting` and `soonestFree` is 15000; at 15000 it is
        // left out and may post again.
        for (auto it = state_->lastPostEndMs.cbegin(); it != state_->lastPostEndMs.cend(); ++it) {
            const qint64 free = it.value() + intervalOf(it.key());
            if (free <= now) continue;
            waiting.append(it.key());
            soonestFree = std::min(soonestFree.value_or(free), free);
        }
        std::optional<OutboxRow> row = outbox_.NextDue(now, waiting, messageId);
        if (!row) {
            const std::optional<qint64> due = outbox_.EarliestDue(messageId, waiting);
            // This second query covers the rows of every gateway, so it may be true when none
            // belongs to a waiting one. That only shortens the wait and costs another turn of the
            // loop.
            const bool waitingHasRows = soonestFree && outbox_.EarliestDue(messageId).has_value();
            // Ends the run only when no queued row is left; rows held back by a retry time or an
            // interval keep it going.
            if (!due && !waitingHasRows) break;
            qint64 until = due.value_or(*soonestFree);
            if (waitingHasRows) until = std::min(until, *soonestFree);
            // A time already past becomes `now`, and a distant one is cut to 60 seconds, after
            // which the loop looks at the queue afresh.
            clock.waitUntil(std::clamp(until, now, now + kOutboxLongestWaitMs));
            continue;
        }
        post(*row);
    }
    return outbox_.Counts(messageId);
}

void OutboxSender::post(const OutboxRow& queued) {
    const OutboxClock& clock = settings_.clock;
    const OutboxEvents& events = settings_.events;
    // Committed before anything is posted: a post that the program does not live to
    // judge is found in `posting` and never sent again by itself.
    const qint64 postingMs = clock.nowMs();
    // When the row is no longer queued, nothing is posted or told, and Run goes on to the next.
    if (!outbox_.MarkPosting(queued.id, postingMs)) return;
    OutboxRow row = queued;
    row.state = OutboxState::Posting;
    // Keeps the copy in step with what MarkPosting stored; retryOrFail below relies on this count.
    row.tries += 1;
    row.updatedMs = postingMs;
    if (events.posting) events.posting(row);

    auto cancel = std::make_shared<SendCancel>();
    {
        std::lock_guard lock(state_->mutex);
        state_->current = cancel;
        if (stopped()) cancel->cancel();
    }
    const auto retryOrFail = [&](const QString& reason, std::optional<qint64> delayMs) {
        // `tries` already includes the post just made: after the first, index 0 gives 2000 ms,
        // then 4000 and 8000, and the fourth failure marks the row failed.
        if (row.tries > kRetries) {
            outbox_.MarkFailed(row.id, reason, clock.nowMs());
            return;
        }
        const qint64 delay = delayMs.value_or(kBackOffMs[std::clamp(row.tries - 1, 0, kRetries - 1)]);
        outbox_.PutBack(row.id, reason, clock.nowMs() + delay);
    };
    bool sent = false;
    // The narrower errors must be caught before ZelvanoError, which would otherwise take them and
    // mark a row failed that should be retried or left uncertain.
    try {
        settings_.post(row, cancel);
        sent = true;
    } catch (const SendUncertainError& e) {
        outbox_.MarkUncertain(row.id, e.message(), clock.nowMs());
    } catch (const SendCancelledError&) {
        // Gives back the try that MarkPosting counted, with no reason and no delay, so a stop does
        // not use up a retry.
        outbox_.PutBack(row.id, QString(), 0, false);
    } catch (const UnreachedGatewayError& e) {
        retryOrFail(e.message(), std::nullopt);
    } catch (const GatewayBusyError& e) {
        std::optional<qint64> delay;
        // Widened before multiplying so that large values cannot overflow. A Retry-After of 120
        // seconds becomes 60000 ms; anything longer would make NextDue take the row for one put
        // back by a wrong clock and post it at once. Without the header the back-off table
        // applies.
        if (e.retryAfterSeconds())
            delay = std::clamp<qint64>(qint64(*e.retryAfterSeconds()) * 1000, 0, kLongestRetryAfterMs);
        retryOrFail(e.message(), delay);
    } catch (const ZelvanoError& e) {
        outbox_.MarkFailed(row.id, e.message(), clock.nowMs());
    } catch (const std::exception& e) {
        // Something unforeseen broke the post somewhere: whether the request left is
        // not known.
        outbox_.MarkUncertain(row.id, QString::fromUtf8(e.what()), clock.nowMs());
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->current.reset();
    }
    // Recorded whatever the outcome, so the interval also holds after a failure, and it runs from
    // the end of the post.
    state_->lastPostEndMs.insert(row.gateway, clock.nowMs());
    // Outside the post's failures: a row the gateway took is never judged failed.
    if (sent) {
        // One reading of the clock serves both the outbox and the log line, so their times agree.
        row.sentMs = row.updatedMs = clock.nowMs();
        outbox_.MarkSent(row.id, row.sentMs);
        row.state = OutboxState::Sent;
        row.reason.clear();
        row.notBeforeMs = 0;
    }

    if (sent && row.log && settings_.log) {
        try {
            settings_.log->Append(row);
            outbox_.MarkLogged(row.id);
        } catch (const ZelvanoError& e) {
            // `logged` stays false here, which lets ReconcileOutboxLog write the line later.
            if (events.logFailed) events.logFailed(e.message());
        }
    }
    tell(events.outcome, outbox_, row.id);
}
