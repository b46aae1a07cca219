// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

// Where a message to one recipient stands in the outbox. `Posting` is committed before
// the first byte of its request leaves; a row found in it later (the program was
// killed, the power lost) becomes `Uncertain`, which the program never sends again
// by itself: only the user decides.
enum class OutboxState { Queued, Posting, Sent, Failed, Uncertain };

// "queued", "posting", "sent", "failed", "uncertain": the words the file and the
// command line use.
QString OutboxStateName(OutboxState state);

// The longest wait the sender sets before a row's next try. A row due further ahead
// than this was put back by a clock that has since gone back: it is due now.
constexpr qint64 kOutboxLongestWaitMs = 60000;

// One recipient of a message. A recipient with no address book entry (a number typed
// on the command line) has its number as its name.
struct OutboxRecipient {
    QString name;
    QString number;
    int gateway = 0;  // a built-in OperatorCode (1 to 14) or the id of a user's gateway
};

// One message to one recipient, as the outbox holds it.
struct OutboxRow {
    qint64 id = 0;
    QString messageId;  // the same for every recipient of one message
    QString name;
    QString number;
    int gateway = 0;
    QString text;  // the message as typed, line breaks as CR LF
    OutboxState state = OutboxState::Queued;
    int tries = 0;       // posts made so far
    QString reason;      // why failed, uncertain or waiting for a retry; empty when sent
    qint64 createdMs = 0;    // times in milliseconds since the epoch
    qint64 updatedMs = 0;
    qint64 notBeforeMs = 0;  // a queued row waiting for a retry is not posted before this
    qint64 sentMs = 0;       // when it was marked sent; the time stamp of its log line
    bool log = false;        // whether a sent row gets a line in the sent log
    bool logged = false;     // whether that line has been written
};

struct OutboxCounts {
    int queued = 0;
    int posting = 0;
    int sent = 0;
    int failed = 0;
    int uncertain = 0;

    int total() const { return queued + posting + sent + failed + uncertain; }
};

// The outbox: a durable queue of messages to send, one row per message per
// recipient, in its own SQLite file (WAL journal, synchronous FULL: a change is on the
// disk when its call returns). Several processes may open it; only the one holding
// the send lock (see OutboxSendLock) posts or recovers rows.
//
// A file that is not an outbox, or that SQLite finds damaged, is never written or
// replaced: opening it is a ZelvanoError naming the file. So is any failure to read
// or write it. One Outbox may serve several threads (the sender's and the window's):
// each call is whole before another begins.
class Outbox {
public:
    // The install directory + "\Data\Outbox.db", in the platform's form.
    static QString PathIn(const QString& installDir);

    // Opens the file, creating it (not its folder) when it is missing.
    explicit Outbox(const QString& path);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    const QString& path() const { return path_; }

    struct Enqueued {
        QString messageId;
        int queued = 0;      // rows made
        int duplicates = 0;  // recipients left out: the same number and gateway as an earlier one
    };
    // Queues the message to each recipient in one transaction: every row or none.
    // `log`: whether each row, once sent, gets its sent-log line.
    Enqueued Enqueue(const QList<OutboxRecipient>& recipients, const QString& text, bool log);

    // The rows of one message (every message when messageId is empty) by state.
    OutboxCounts Counts(const QString& messageId = {}) const;

    // Calls visit with each row in one of the states, in the order they were queued,
    // reading a few rows at a time so that any number of rows fits in little memory;
    // stops early when visit gives false. Every message when messageId is empty.
    void ForEach(const QList<OutboxState>& states, const std::function<bool(const OutboxRow&)>& visit,
                 const QString& messageId = {}) const;

    // Puts the rows in these states back in the queue, with their tries at zero (the
    // user's "try again"). Returns how many.
    int Requeue(const QList<OutboxState>& states, const QString& messageId = {});
    // Deletes the rows in these states. Returns how many.
    int Discard(const QList<OutboxState>& states, const QString& messageId = {});

    // What the sender does, holding the send lock.

    // Every row left in `posting` becomes uncertain with the reason "Программа была
    // остановлена во время отправки". Returns how many.
    int RecoverInterrupted();
    // The first queued row, in queue order, that is due at nowMs (notBeforeMs passed,
    // or more than kOutboxLongestWaitMs ahead) and whose gateway is not among
    // `waiting`; nothing when there is none.
    std::optional<OutboxRow> NextDue(qint64 nowMs, const QList<int>& waiting, const QString& messageId = {}) const;
    // When the earliest queued row becomes due, leaving out the rows of the gateways in
    // `waiting` (none by default); nothing when no such row is queued.
    std::optional<qint64> EarliestDue(const QString& messageId = {}, const QList<int>& waiting = {}) const;
    // queued → posting, one more try; false when the row was not queued (another
    // process took it, or it is gone).
    bool MarkPosting(qint64 id, qint64 nowMs);
    void MarkSent(qint64 id, qint64 nowMs);
    void MarkLogged(qint64 id);
    void MarkFailed(qint64 id, const QString& reason, qint64 nowMs);
    void MarkUncertain(qint64 id, const QString& reason, qint64 nowMs);
    // posting → queued, for a post that surely did not reach the gateway: not before
    // notBeforeMs (a retry), or at once with the tries unchanged (a stop before the
    // first byte left) when `countTry` is false.
    void PutBack(qint64 id, const QString& reason, qint64 notBeforeMs, bool countTry = true);

    std::optional<OutboxRow> Row(qint64 id) const;

private:
    struct Statements;

    QString path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
};
