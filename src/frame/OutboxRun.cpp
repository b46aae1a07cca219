// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/OutboxRun.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QScopeGuard>

#include <exception>
#include <utility>

// Runs one pass over the outbox at a time on a worker thread and gathers what happens as events
// for the owner's thread to collect. start() launches work(), whose callbacks go through push()
// into events_, and takeEvents() empties that list. The end is posted back to the owner's thread,
// so running_, thread_ and lock_ are touched there alone; events_ and sender_ are shared under
// mutex_. messageId_ is read by the worker without the mutex, so enqueue() belongs between runs.
OutboxRun::OutboxRun(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {}

// The worker uses the members through this, so it must be over before they go. Destroying a
// joinable std::thread would also terminate the program.
OutboxRun::~OutboxRun() {
    stop();
    if (thread_.joinable()) thread_.join();
}

Outbox& OutboxRun::outbox() const {
    if (!outbox_) outbox_ = std::make_unique<Outbox>(setup_.outboxPath);
    return *outbox_;
}

// If the lock cannot be taken, the exception leaves lock_ empty and a later call tries again.
void OutboxRun::lock() {
    if (!lock_) lock_ = std::make_unique<OutboxSendLock>(outbox());
}

Outbox::Enqueued OutboxRun::enqueue(const QList<OutboxRecipient>& recipients, const QString& text, bool log) {
    Outbox::Enqueued queued = outbox().Enqueue(recipients, text, log);
    messageId_ = queued.messageId;
    return queued;
}

void OutboxRun::start(const QList<OutboxState>& listed, bool send) {
    if (running_) return;
    if (thread_.joinable()) thread_.join();
    // This can throw, so it comes before running_ is set and the thread made: a failed start
    // leaves the object ready for another.
    if (send) lock();
    stopAsked_ = false;
    running_ = true;
    thread_ = std::thread([this, listed, send] { work(listed, send); });
}

void OutboxRun::stop() {
    // The flag is set before sender_ is looked at. Either the sender is already published and is
    // stopped here, or work() publishes it later and then finds the flag set.
    stopAsked_ = true;
    QMutexLocker hold(&mutex_);
    if (sender_) sender_->Stop();
}

QList<OutboxRunEvent> OutboxRun::takeEvents() {
    QMutexLocker hold(&mutex_);
    return std::exchange(events_, {});
}

// The rows go without their message: a long list would hold it once per recipient.
void OutboxRun::push(OutboxRunEvent::Kind kind, OutboxRow row, const QString& reason) {
    row.text.clear();
    QMutexLocker hold(&mutex_);
    events_.append({kind, std::move(row), reason});
}

// The thread has a connection of its own to the outbox: the user interface thread's
// stays idle meanwhile. The listing comes first, so that a row's later changes come
// after it. The end comes as a queued call, which is dropped if this object is gone
// by then.
void OutboxRun::work(const QList<OutboxState>& listed, bool send) {
    OutboxCounts counts;
    QString failure;
    try {
        Outbox box(setup_.outboxPath);
        if (!listed.isEmpty())
            box.ForEach(
                listed,
                [this](const OutboxRow& row) {
                    push(OutboxRunEvent::Kind::Listed, row);
                    return !stopAsked_;
                },
                messageId_);
        if (send) {
            using Kind = OutboxRunEvent::Kind;
            OutboxSender::Settings settings{
                .post = OutboxGatewayPost(setup_.post),
                .log = setup_.log.get(),
                .minIntervalMs = setup_.minIntervalMs,
                .events = {.posting = [this](const OutboxRow& row) { push(Kind::Posting, row); },
                           .outcome = [this](const OutboxRow& row) { push(Kind::Outcome, row); },
                           .logFailed = [this](const QString& reason) { push(Kind::LogFailed, {}, reason); }}};
            OutboxSender sender(box, std::move(settings));
            {
                QMutexLocker hold(&mutex_);
                sender_ = &sender;
            }
            // Declared after the sender, so it runs before the sender is destroyed, also when Run
            // throws: stop() never meets a dangling pointer.
            const auto forget = qScopeGuard([this] {
                QMutexLocker hold(&mutex_);
                sender_ = nullptr;
            });
            if (stopAsked_) sender.Stop();
            counts = sender.Run(messageId_);
        } else {
            counts = box.Counts(messageId_);
        }
    } catch (const std::exception& e) {
        // An exception leaving the thread's function would terminate the program, so it travels as
        // text, with the counts left at their defaults.
        failure = QString::fromUtf8(e.what());
    }
    QMetaObject::invokeMethod(
        this,
        [this, counts, failure, send] {
            // The worker has nothing left to do after posting this, so the join is short. The lock
            // and running_ are cleared before the signal, so that a handler of finished can start
            // the next run.
            if (thread_.joinable()) thread_.join();
            lock_.reset();
            running_ = false;
            emit finished(counts, failure, send);
        },
        Qt::QueuedConnection);
}

int OutboxRun::requeue(const QList<OutboxState>& states) { return outbox().Requeue(states, messageId_); }

int OutboxRun::discard(const QList<OutboxState>& states) { return outbox().Discard(states, messageId_); }
