// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/Outbox.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QLockFile;
class SendCancel;

// The right to post from an outbox: one process at a time, so that no row is posted
// twice and no process takes another's `posting` row for an interrupted one. Held by
// a lock file beside the outbox; a lock left by a process that died is taken over.
class OutboxSendLock {
public:
    // Takes the lock, waiting for it up to waitMs; a lock another running process
    // holds is a ZelvanoError "Очередь сообщений уже отправляет другая программа (…)".
    explicit OutboxSendLock(const Outbox& outbox, int waitMs = 0);
    ~OutboxSendLock();

private:
    std::unique_ptr<QLockFile> lock_;
};

// Where a sent row's log line goes: the sent log, written by whoever knows its file.
class OutboxLog {
public:
    virtual ~OutboxLog() = default;
    // Appends the row's line, time-stamped with its sentMs. A failure is a ZelvanoError.
    virtual void Append(const OutboxRow& row) = 0;
    // Whether the log already ends with the row's line: the program stopped after
    // writing it but before the outbox knew.
    virtual bool Holds(const OutboxRow& row) = 0;
};

// Writes the line of every sent row whose line was not written (the program stopped
// between the two, or the log could not be written then), unless the log already has
// it; a row's line is written once. Run under the send lock. A failure is a ZelvanoError.
void ReconcileOutboxLog(Outbox& outbox, OutboxLog& log);

// Posts one row to its gateway. Returns when the gateway took the message; otherwise
// raises what the send raises: SendUncertainError (the request went out, the reply
// could not be read whole), UnreachedGatewayError (it never reached the gateway),
// GatewayBusyError (429 or 503), SendCancelledError (stopped before anything went
// out), or another ZelvanoError (the gateway refused, or the send could not be made).
// The post must end soon after `cancel` is cancelled; each post gets a new one.
using OutboxPost = std::function<void(const OutboxRow& row, const std::shared_ptr<SendCancel>& cancel)>;

// The clock the sender waits on; tests put in their own.
struct OutboxClock {
    std::function<qint64()> nowMs;
    // Waits until the time or until `wake` is called; false when woken.
    std::function<bool(qint64 untilMs)> waitUntil;
    std::function<void()> wake;

    static OutboxClock System();
};

// What the sender tells as it goes; each is optional and called on the sender's thread.
struct OutboxEvents {
    std::function<void(const OutboxRow& row)> posting;  // a post begins
    // A row reached sent, failed or uncertain, or went back to wait for a retry
    // (state queued, reason and notBeforeMs set).
    std::function<void(const OutboxRow& row)> outcome;
    // A sent row's log line could not be written; the row stays sent.
    std::function<void(const QString& reason)> logFailed;
};

// Sends the queued rows of an outbox, one post at a time, to the end or until stopped.
// One recipient's failure never stops the others. A post that surely did not reach
// the gateway, or that the gateway asked to repeat (429, 503), goes back in the queue
// and is tried again up to three more times, after 2, 4 and 8 seconds, or after the
// Retry-After the gateway gave, up to 60 seconds; other rows go on meanwhile. A reply
// that refuses is `failed` with the gateway's reason. A post whose request went out and
// whose reply was not read whole is `uncertain`, never tried again. Each gateway waits
// its minimum interval between two of its posts.
class OutboxSender {
public:
    struct Settings {
        OutboxPost post;
        OutboxLog* log = nullptr;  // none: sent rows are not logged
        // The least time between two posts to the gateway, in milliseconds (0: none).
        std::function<int(int gateway)> minIntervalMs;
        OutboxClock clock = OutboxClock::System();
        OutboxEvents events;
    };

    OutboxSender(Outbox& outbox, Settings settings);
    ~OutboxSender();

    // Sends the due rows of one message (of every message when messageId is empty)
    // until no queued row is left or Stop is called. Takes nothing of the lock: the
    // caller holds an OutboxSendLock and has run RecoverInterrupted. What it returns:
    // the rows of those messages by state as they stand at the end.
    OutboxCounts Run(const QString& messageId = {});

    // From any thread: aborts the post under way (which ends uncertain once its
    // request had gone out, else goes back to the queue) and leaves every other row
    // queued. Run returns soon after.
    void Stop();
    bool stopped() const;

private:
    struct State;
    // Posts one row and records how it ended.
    void post(const OutboxRow& queued);

    Outbox& outbox_;
    Settings settings_;
    std::unique_ptr<State> state_;
};
