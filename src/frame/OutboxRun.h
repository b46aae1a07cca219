// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/Outbox.h"
#include "dispatch/OutboxGatewayPost.h"
#include "dispatch/OutboxSender.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// What a run of the outbox tells, in the order it happened.
struct OutboxRunEvent {
    enum class Kind { Listed, Posting, Outcome, LogFailed };
    Kind kind = Kind::Outcome;
    OutboxRow row;   // Listed, Posting, Outcome; without its text
    QString reason;  // LogFailed
};

// Lists an outbox's rows and sends its queued ones on a thread of its own, for the
// window: the user interface thread starts it, takes what it told so far as often as
// it repaints, and hears when it has ended. The send lock is held from a sending
// start() until finished; the outbox's other work here (queueing, requeue, discard)
// is done on the calling thread between runs, through a connection of its own.
class OutboxRun : public QObject {
    Q_OBJECT

public:
    struct Setup {
        QString outboxPath;
        OutboxPostSettings post;
        std::function<int(int gateway)> minIntervalMs;
        std::shared_ptr<OutboxLog> log;  // where sent rows' lines go
    };

    explicit OutboxRun(Setup setup, QObject* parent = nullptr);
    // Stops a run still going and waits for its thread.
    ~OutboxRun() override;

    // The message whose rows the run lists and sends: the one enqueued here, else
    // every message.
    const QString& messageId() const { return messageId_; }

    // Takes the send lock now, if the run does not hold it: another program holding it
    // is raised here.
    void lock();
    // Queues the message to the recipients (see Outbox::Enqueue); the run then lists,
    // sends and counts that message's rows only.
    Outbox::Enqueued enqueue(const QList<OutboxRecipient>& recipients, const QString& text, bool log);

    // Tells the rows in the `listed` states (Listed, in queue order), then, when `send`,
    // takes the send lock (see lock) and sends the queued ones.
    void start(const QList<OutboxState>& listed, bool send);
    // Asks the run to stop: the listing ends, and the sending as OutboxSender::Stop
    // says; finished follows.
    void stop();
    bool running() const { return running_; }
    bool stopAsked() const { return stopAsked_; }

    // What the run told since the last call.
    QList<OutboxRunEvent> takeEvents();

    // Between runs.
    int requeue(const QList<OutboxState>& states);
    int discard(const QList<OutboxState>& states);

signals:
    // The run has ended: the rows by state as they stand, what ended it early (a
    // failure to read or write the outbox) or nothing, and whether it sent.
    void finished(const OutboxCounts& counts, const QString& failure, bool sent);

private:
    void work(const QList<OutboxState>& listed, bool send);
    void push(OutboxRunEvent::Kind kind, OutboxRow row, const QString& reason = {});
    Outbox& outbox() const;

    Setup setup_;
    QString messageId_;
    mutable std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<OutboxSendLock> lock_;
    std::thread thread_;
    bool running_ = false;
    std::atomic<bool> stopAsked_ = false;

    QMutex mutex_;
    QList<OutboxRunEvent> events_;
    OutboxSender* sender_ = nullptr;  // while Run runs; under the mutex
};
