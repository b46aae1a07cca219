// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/Outbox.h"

#include "platform/Paths.h"
#include "platform/ZelvanoError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <sqlite3.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

// Marks the file as this program's outbox ("ZVOB"), and the layout of its table.
constexpr int kApplicationId = 0x5A564F42;
// checkFile refuses any other number, lower or higher, so a change to the table needs a new number
// here and a way to bring existing files up to it.
constexpr int kSchemaVersion = 1;
// How long a change waits for another process writing the same file.
constexpr int kBusyTimeoutMs = 10000;
// Rows read at a time by ForEach.
constexpr int kPageRows = 256;

// Each recipient of a message has a row of its own, and the rows of one message share message_id.
// The words in the CHECK have to be those of OutboxStateName. The first index serves searches by
// state in queue order, the second those within one message.
const char* const kSchema =
    "CREATE TABLE outbox("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"  // the order rows were queued in; never reused
    " message_id TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " number TEXT NOT NULL,"
    " gateway INTEGER NOT NULL,"
    " text TEXT NOT NULL,"
    " state TEXT NOT NULL CHECK (state IN ('queued', 'posting', 'sent', 'failed', 'uncertain')),"
    " tries INTEGER NOT NULL DEFAULT 0,"
    " reason TEXT NOT NULL DEFAULT '',"
    " created_ms INTEGER NOT NULL,"
    " updated_ms INTEGER NOT NULL,"
    " not_before_ms INTEGER NOT NULL DEFAULT 0,"
    " sent_ms INTEGER NOT NULL DEFAULT 0,"
    " log INTEGER NOT NULL,"
    " logged INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX outbox_by_state ON outbox(state, id);"
    "CREATE INDEX outbox_by_message ON outbox(message_id, state);";

// Statement::row reads these columns by position, so a column added or moved here has to change
// there too.
const char* const kColumns =
    "id, message_id, name, number, gateway, text, state, tries, reason, created_ms, updated_ms, not_before_ms, "
    "sent_ms, log, logged";

const char* const kInterruptedReason = "Программа была остановлена во время отправки";

// The low byte of an extended result code is the plain code: 267, a special case of
// SQLITE_CORRUPT, becomes 11.
bool isDamage(int rc) {
    rc &= 0xFF;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Waits for another writer in steps of a millisecond: SQLite's own handler lets its
// pauses grow to 100 ms, long after the other has finished.
int waitForOtherWriter(void*, int attempts) {
    // attempts counts the earlier calls for the same lock, so at a millisecond each the wait is
    // about ten seconds. Returning 0 makes SQLite give up with SQLITE_BUSY.
    if (attempts >= kBusyTimeoutMs) return 0;
    ::usleep(1000);
    return 1;
}

OutboxState stateFromName(const QString& name) {
    for (OutboxState s :
         {OutboxState::Queued, OutboxState::Posting, OutboxState::Sent, OutboxState::Failed, OutboxState::Uncertain})
        if (OutboxStateName(s) == name) return s;
    return OutboxState::Uncertain;
}

qint64 wallNowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// SQLite keeps only the message of the latest call on the connection, so this has to come right
// after the call that failed.
[[noreturn]] void failOn(sqlite3* db, const QString& path) {
    throw ZelvanoError(QStringLiteral("Не удалось прочитать или записать очередь сообщений %1: %2")
                           .arg(QDir::toNativeSeparators(path), QString::fromUtf8(sqlite3_errmsg(db))));
}

sqlite3_stmt* prepare(sqlite3* db, const QString& path, const QByteArray& sql, unsigned flags = 0) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql.constData(), static_cast<int>(sql.size()), flags, &stmt, nullptr) != SQLITE_OK) {
        // After a failed prepare the statement is null and finalizing it does nothing, so the
        // error message is still there for failOn.
        sqlite3_finalize(stmt);
        failOn(db, path);
    }
    return stmt;
}

// One statement in use: made for this use alone, or lent by the outbox's cache; reset
// when it goes out of scope. A failure to step is a ZelvanoError naming the file.
class Statement {
public:
    Statement(sqlite3* db, const QString& path, const QByteArray& sql)
        : db_(db), path_(path), stmt_(prepare(db, path, sql)), owned_(true) {}
    // owned_ stays false: the destructor then resets the statement for its next user and leaves
    // finalizing to the cache.
    Statement(sqlite3* db, const QString& path, sqlite3_stmt* lent) : db_(db), path_(path), stmt_(lent) {}
    ~Statement() {
        if (owned_)
            sqlite3_finalize(stmt_);
        else
            reset();
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, qint64 value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, const QString& value) {
        // An empty string still has a pointer that is not null, so it is bound as '' and not as
        // NULL. The NOT NULL columns and the "every row" case of kOfMessage depend on that.
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone when this method returns.
        sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while there is a row to read, false at the end. Errors, a lock waited for in vain among
    // them, are thrown, so false always means finished.
    bool next() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    void run() {
        next();
        reset();
    }
    // Ready to run again with new values.
    void reset() {
        // Resetting also ends a read, which would otherwise hold its view of the file open. It
        // keeps the bound values, so they are cleared separately, and a parameter not bound again
        // is NULL.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    qint64 integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    QString text(int column) const {
        // The text is asked for before its length, because fetching it may convert the value and
        // change the number of bytes.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column));
    }
    // Fits only a query that selects exactly kColumns. The result is a copy and stays valid after
    // the statement moves on.
    OutboxRow row() const {
        OutboxRow r;
        r.id = integer(0);
        r.messageId = text(1);
        r.name = text(2);
        r.number = text(3);
        r.gateway = static_cast<int>(integer(4));
        r.text = text(5);
        r.state = stateFromName(text(6));
        r.tries = static_cast<int>(integer(7));
        r.reason = text(8);
        r.createdMs = integer(9);
        r.updatedMs = integer(10);
        r.notBeforeMs = integer(11);
        r.sentMs = integer(12);
        r.log = integer(13) != 0;
        r.logged = integer(14) != 0;
        return r;
    }

private:
    [[noreturn]] void fail() const { failOn(db_, path_); }

    sqlite3* db_;
    // Held by reference, so the path must outlive the statement; the outbox passes its own member.
    const QString& path_;
    sqlite3_stmt* stmt_ = nullptr;
    bool owned_ = false;
};

void exec(sqlite3* db, const QString& path, const char* sql) { Statement(db, path, sql).run(); }

// BEGIN IMMEDIATE: the write lock is taken at once, waiting for another writer,
// instead of failing later when a read would turn into a write.
class Transaction {
public:
    // If BEGIN throws, the object was never made and its destructor does not run, so nothing is
    // rolled back that was not begun.
    Transaction(sqlite3* db, const QString& path) : db_(db), path_(path) { exec(db_, path_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        // The result is ignored, because this may run while another exception is on its way.
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        exec(db_, path_, "COMMIT");
        // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
        open_ = false;
    }

private:
    sqlite3* db_;
    const QString& path_;
    bool open_ = true;
};

// Queued and Failed give 'queued','failed', ready for an IN list. No states at all give '', which
// no row has as its state, so the query matches nothing instead of being a syntax error.
QString stateList(const QList<OutboxState>& states) {
    QStringList words;
    for (OutboxState s : states) words << QLatin1Char('\'') + OutboxStateName(s) + QLatin1Char('\'');
    return words.isEmpty() ? QStringLiteral("''") : words.join(QLatin1Char(','));
}

QString damagedMessage(const QString& path, const QString& why) {
    return QStringLiteral(
               "Файл очереди сообщений %1 повреждён или принадлежит другой программе (%2). Zelvano не пишет в него "
               "и не заменяет его: восстановите файл из резервной копии или переименуйте его, чтобы начать с пустой "
               "очереди")
        .arg(QDir::toNativeSeparators(path), why);
}

// Runs one query of a single integer on a connection not yet known to be sound;
// nothing when it fails (*rc says why).
std::optional<qint64> probe(sqlite3* db, const char* sql, int* rc) {
    // Does not throw, unlike Statement, since the caller has to tell damage from other failures by
    // *rc. A query without a row also gives nothing, with SQLITE_DONE in *rc.
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::optional<qint64> value;
    if (*rc == SQLITE_OK) {
        *rc = sqlite3_step(stmt);
        if (*rc == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
            *rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return value;
}

std::optional<QString> probeText(sqlite3* db, const char* sql, int* rc) {
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::optional<QString> value;
    if (*rc == SQLITE_OK) {
        *rc = sqlite3_step(stmt);
        if (*rc == SQLITE_ROW) {
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            *rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return value;
}

enum class FileKind { Outbox, Empty };

// What the file is: our outbox, or a new empty database; anything else (not a
// database, a broken one, another program's or a later version's) is refused.
FileKind checkFile(sqlite3* db, const QString& path) {
    int rc = SQLITE_OK;
    const auto fail = [&](const QString& why) { throw ZelvanoError(damagedMessage(path, why)); };
    // Both helpers always throw, so the values below are present wherever they are read. rc is
    // captured by reference and holds the code of the latest probe.
    const auto sqliteFailure = [&] {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        if (isDamage(rc)) fail(why);
        throw ZelvanoError(
            QStringLiteral("Не удалось открыть очередь сообщений %1: %2").arg(QDir::toNativeSeparators(path), why));
    };
    // SQLite opens a file without reading it, so this is the first point where something that is
    // no database shows. The 1 stops the check at the first problem found.
    const std::optional<QString> verdict = probeText(db, "PRAGMA quick_check(1)", &rc);
    if (!verdict) sqliteFailure();
    if (*verdict != QLatin1String("ok")) fail(verdict->split(QLatin1Char('\n')).constLast());
    const std::optional<qint64> appId = probe(db, "PRAGMA application_id", &rc);
    if (!appId) sqliteFailure();
    const std::optional<qint64> version = probe(db, "PRAGMA user_version", &rc);
    if (!version) sqliteFailure();
    const std::optional<qint64> objects = probe(db, "SELECT count(*) FROM sqlite_master", &rc);
    if (!objects) sqliteFailure();
    if (*appId == kApplicationId) {
        if (*version == kSchemaVersion) return FileKind::Outbox;
        fail(QStringLiteral("версия %1, эта программа знает версию %2").arg(*version).arg(kSchemaVersion));
    }
    // All three must be zero: tables made by a program that sets neither number still mark the
    // file as someone else's.
    if (*appId == 0 && *version == 0 && *objects == 0) return FileKind::Empty;
    throw ZelvanoError(damagedMessage(path, QStringLiteral("это не очередь сообщений Zelvano")));
}

}  // namespace

// The statements the sender runs for every row, prepared once for the connection.
struct Outbox::Statements {
    // The cached statements belong to this connection and have to be finalized before it is
    // closed.
    explicit Statements(sqlite3* db) : db(db) {}
    ~Statements() {
        for (auto& [sql, stmt] : prepared) sqlite3_finalize(stmt);
    }
    sqlite3_stmt* get(const QString& path, const QByteArray& sql) {
        // A new entry starts as null. If prepare throws, it stays null and the next call tries
        // again. The SQL text is the key, so a text that varied with its values would add an entry
        // for each variant.
        sqlite3_stmt*& stmt = prepared[sql];
        if (!stmt) stmt = prepare(db, path, sql, SQLITE_PREPARE_PERSISTENT);
        return stmt;
    }

    sqlite3* db;
    std::map<QByteArray, sqlite3_stmt*> prepared;
    // One call at a time on the connection: a transaction of one thread must not take
    // in another's change, nor a statement be stepped by two.
    std::recursive_mutex mutex;
};

// These words are stored in the file and named in its CHECK, so a changed one would no longer fit
// existing outboxes.
QString OutboxStateName(OutboxState state) {
    switch (state) {
        case OutboxState::Queued:
            return QStringLiteral("queued");
        case OutboxState::Posting:
            return QStringLiteral("posting");
        case OutboxState::Sent:
            return QStringLiteral("sent");
        case OutboxState::Failed:
            return QStringLiteral("failed");
        case OutboxState::Uncertain:
            return QStringLiteral("uncertain");
    }
    return {};
}

QString Outbox::PathIn(const QString& installDir) {
    return NativePath(installDir + QStringLiteral("\\Data\\Outbox.db"));
}

Outbox::Outbox(const QString& path) : path_(path) {
    // SQLite would say no more than "unable to open database file".
    if (QFileInfo(path).isDir())
        throw ZelvanoError(QStringLiteral("Не удалось открыть очередь сообщений %1: это папка, а не файл")
                               .arg(QDir::toNativeSeparators(path)));
    // With FULLMUTEX SQLite guards single calls; whole transactions are kept apart by the mutex in
    // Statements. CREATE makes a missing file, which checkFile then reports as Empty.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the message and has to be
        // closed; closing null does nothing.
        const QString why = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        sqlite3_close_v2(db_);
        throw ZelvanoError(
            QStringLiteral("Не удалось открыть очередь сообщений %1: %2").arg(QDir::toNativeSeparators(path), why));
    }
    try {
        // Set before the first query, so that the check already waits for another writer.
        sqlite3_busy_handler(db_, waitForOtherWriter, nullptr);
        // The log of a refused file is not copied into it when the connection closes:
        // a refused file is left exactly as it is.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Has to come before the switch to WAL below, which writes to the file.
        checkFile(db_, path_);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // SQLite quietly opens a file it may not write as read-only, in spite of the flags.
        if (sqlite3_db_readonly(db_, "main") != 0)
            throw ZelvanoError(
                QStringLiteral("Очередь сообщений %1 недоступна для записи").arg(QDir::toNativeSeparators(path_)));
        // Two processes making a new file at once: the switch of one can find the file
        // locked by the other without the busy handler being asked.
        for (int attempt = 0;; ++attempt) {
            int rc = SQLITE_OK;
            // The answer is the mode now in force. Any other mode without a busy or locked code
            // ends in the exception below, while a lock is tried again about every millisecond, up
            // to kBusyTimeoutMs times.
            const std::optional<QString> mode = probeText(db_, "PRAGMA journal_mode = WAL", &rc);
            if (mode == QLatin1String("wal")) break;
            if (((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) || attempt >= kBusyTimeoutMs)
                throw ZelvanoError(QStringLiteral("Не удалось открыть очередь сообщений %1: %2")
                                       .arg(QDir::toNativeSeparators(path_), QString::fromUtf8(sqlite3_errmsg(db_))));
            ::usleep(1000);
        }
        // Each commit is flushed to the disk before it returns, so a row marked as posting is
        // still marked after a power failure, and RecoverInterrupted can find it.
        exec(db_, path_, "PRAGMA synchronous = FULL");
        Transaction tx(db_, path_);
        // Looked at again under the write lock: another process may have made it.
        if (checkFile(db_, path_) == FileKind::Empty) {
            // kSchema holds several statements, and the exec above would prepare just the first of
            // them.
            if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
                throw ZelvanoError(QStringLiteral("Не удалось создать очередь сообщений %1: %2")
                                       .arg(QDir::toNativeSeparators(path_), QString::fromUtf8(sqlite3_errmsg(db_))));
            exec(db_, path_, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId).toUtf8().constData());
            exec(db_, path_, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion).toUtf8().constData());
        }
        tx.commit();
        statements_ = std::make_unique<Statements>(db_);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        // An open transaction has been rolled back by the unwinding before this point.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

Outbox::~Outbox() {
    // Finalized first, since the connection stays open behind close_v2 for as long as it has
    // statements.
    statements_.reset();
    sqlite3_close_v2(db_);
}

// Queues one row for each distinct recipient under a new message id, all of them or, if anything
// throws, none. An empty list queues nothing but still returns an id.
Outbox::Enqueued Outbox::Enqueue(const QList<OutboxRecipient>& recipients, const QString& text, bool log) {
    const std::lock_guard lock(statements_->mutex);
    Enqueued result;
    result.messageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const qint64 now = wallNowMs();
    Transaction tx(db_, path_);
    // Declared after the transaction, so the statement is reset before a rollback. ?6 is used
    // twice: a new row was created and last updated at the same moment.
    Statement insert(
        db_, path_,
        statements_->get(
            path_,
            "INSERT INTO outbox(message_id, name, number, gateway, text, state, created_ms, updated_ms, log) "
            "VALUES (?1, ?2, ?3, ?4, ?5, 'queued', ?6, ?6, ?7)"));
    QSet<std::pair<QString, int>> seen;
    for (const OutboxRecipient& r : recipients) {
        // The same number through the same gateway is a duplicate even under another name, and the
        // first entry is kept. Number 100 given twice for gateway 1 and once for gateway 2 makes
        // two rows and one duplicate.
        if (seen.contains({r.number, r.gateway})) {
            ++result.duplicates;
            continue;
        }
        seen.insert({r.number, r.gateway});
        insert.bind(1, result.messageId).bind(2, r.name).bind(3, r.number).bind(4, r.gateway).bind(5, text);
        insert.bind(6, now).bind(7, log ? 1 : 0).run();
        ++result.queued;
    }
    tx.commit();
    return result;
}

namespace {

// The condition that picks one message's rows, or every row: "?9" is its id.
constexpr const char* kOfMessage = "(?9 = '' OR message_id = ?9)";

QByteArray sql(const QString& text) { return text.toUtf8(); }

// The gateways as a JSON array, for json_each.
QString gatewayList(const QList<int>& gateways) {
    QStringList numbers;
    for (int gateway : gateways) numbers << QString::number(gateway);
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace

OutboxCounts Outbox::Counts(const QString& messageId) const {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                sql(QStringLiteral("SELECT state, count(*) FROM outbox WHERE %1 GROUP BY state").arg(kOfMessage)));
    // The fixed number 9 keeps the message id clear of whatever parameters the rest of a query
    // uses. An empty id counts the whole outbox.
    q.bind(9, messageId);
    OutboxCounts counts;
    // A state without rows does not come back from GROUP BY, so its count keeps its starting
    // value.
    while (q.next()) {
        const int n = static_cast<int>(q.integer(1));
        switch (stateFromName(q.text(0))) {
            case OutboxState::Queued:
                counts.queued = n;
                break;
            case OutboxState::Posting:
                counts.posting = n;
                break;
            case OutboxState::Sent:
                counts.sent = n;
                break;
            case OutboxState::Failed:
                counts.failed = n;
                break;
            case OutboxState::Uncertain:
                counts.uncertain = n;
                break;
        }
    }
    return counts;
}

void Outbox::ForEach(const QList<OutboxState>& states, const std::function<bool(const OutboxRow&)>& visit,
                     const QString& messageId) const {
    // A page at a time, each read in a statement of its own: no read stays open while
    // visit runs, so visit may change the outbox, and the memory used stays small.
    Statement page(db_, path_,
                   sql(QStringLiteral("SELECT %1 FROM outbox WHERE id > ?1 AND state IN (%2) AND %3 ORDER BY id "
                                      "LIMIT %4")
                           .arg(QLatin1String(kColumns), stateList(states), QLatin1String(kOfMessage))
                           .arg(kPageRows)));
    // Ids start at 1, so 0 lies before the first row. Going on from the last id, not from a row
    // count, keeps the pages in place when visit deletes rows or changes their state.
    qint64 after = 0;
    for (;;) {
        QList<OutboxRow> rows;
        rows.reserve(kPageRows);
        {
            const std::lock_guard lock(statements_->mutex);
            // Both values are bound for every page, because the reset clears them.
            page.bind(1, after).bind(9, messageId);
            while (page.next()) rows.append(page.row());
            page.reset();
        }
        // The lock is released by now, so another thread may have changed or deleted a row since
        // it was read; visit gets it as it was then.
        for (const OutboxRow& row : rows)
            if (!visit(row)) return;
        // A short page is the last one: 600 rows come as 256, 256 and 88. With exactly 256, a
        // second, empty page ends the loop.
        if (rows.size() < kPageRows) return;
        after = rows.constLast().id;
    }
}

// Puts the chosen rows back as if never tried, due at once and with a fresh count of tries, and
// returns how many there were. They keep their ids and so their old places in the queue.
int Outbox::Requeue(const QList<OutboxState>& states, const QString& messageId) {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                sql(QStringLiteral("UPDATE outbox SET state = 'queued', tries = 0, reason = '', not_before_ms = 0, "
                                   "updated_ms = ?1 WHERE state IN (%1) AND %2")
                        .arg(stateList(states), QLatin1String(kOfMessage))));
    q.bind(1, wallNowMs()).bind(9, messageId).run();
    return sqlite3_changes(db_);
}

int Outbox::Discard(const QList<OutboxState>& states, const QString& messageId) {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                sql(QStringLiteral("DELETE FROM outbox WHERE state IN (%1) AND %2")
                        .arg(stateList(states), QLatin1String(kOfMessage))));
    q.bind(9, messageId).run();
    // The reset inside run leaves this count as it is. AUTOINCREMENT keeps the ids of deleted rows
    // from being given out again.
    return sqlite3_changes(db_);
}

// A row still marked as posting was left between MarkPosting and its outcome, so nobody knows
// whether the message went out. It becomes uncertain rather than queued, which could send it
// twice. This takes every such row, so it must not run while a sender is at work on the same file.
int Outbox::RecoverInterrupted() {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                "UPDATE outbox SET state = 'uncertain', reason = ?1, updated_ms = ?2 WHERE state = 'posting'");
    q.bind(1, QString::fromUtf8(kInterruptedReason)).bind(2, wallNowMs()).run();
    return sqlite3_changes(db_);
}

// Picks the oldest queued row that is due and whose gateway is not in waiting. A time further
// ahead than the longest wait also counts as due, so that a clock set back does not hold a row for
// ages. If that wait were 60000, then at 100000 rows set to 90000 or 170000 would be due, and one
// set to 130000 would not.
std::optional<OutboxRow> Outbox::NextDue(qint64 nowMs, const QList<int>& waiting, const QString& messageId) const {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                statements_->get(path_, sql(QStringLiteral("SELECT %1 FROM outbox WHERE state = 'queued' AND "
                                                           "(not_before_ms <= ?1 OR not_before_ms > ?1 + %3) AND gateway NOT IN (SELECT value FROM "
                                                           "json_each(?2)) AND %2 ORDER BY id LIMIT 1")
                                                .arg(QLatin1String(kColumns), QLatin1String(kOfMessage))
                                                .arg(kOutboxLongestWaitMs))));
    // The list is bound as one value, such as [3,7], so the SQL text stays the same and one cached
    // statement serves every list.
    q.bind(1, nowMs).bind(2, gatewayList(waiting)).bind(9, messageId);
    if (!q.next()) return std::nullopt;
    return q.row();
}

std::optional<qint64> Outbox::EarliestDue(const QString& messageId, const QList<int>& waiting) const {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                statements_->get(path_, sql(QStringLiteral("SELECT min(not_before_ms) FROM outbox WHERE state = "
                                                           "'queued' AND gateway NOT IN (SELECT value FROM "
                                                           "json_each(?2)) AND %1")
                                                .arg(QLatin1String(kOfMessage)))));
    q.bind(2, gatewayList(waiting)).bind(9, messageId);
    // min over no rows still gives one row, holding NULL, so the missing value has to be looked
    // for too.
    if (!q.next() || q.isNull(0)) return std::nullopt;
    return q.integer(0);
}

// Claims a row before it is sent. The condition on the state lets only one of several senders have
// it: the others change no row and get false, as they do for a row discarded meanwhile. The try is
// counted here, ahead of its outcome.
bool Outbox::MarkPosting(qint64 id, qint64 nowMs) {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                statements_->get(path_,
                                 "UPDATE outbox SET state = 'posting', tries = tries + 1, updated_ms = ?2 "
                                 "WHERE id = ?1 AND state = 'queued'"));
    q.bind(1, id).bind(2, nowMs).run();
    return sqlite3_changes(db_) == 1;
}

// Unlike MarkPosting, this does not ask for the state before: what is known to be sent is recorded
// as sent, whatever the row said.
void Outbox::MarkSent(qint64 id, qint64 nowMs) {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                statements_->get(
                    path_,
                    "UPDATE outbox SET state = 'sent', reason = '', not_before_ms = 0, sent_ms = ?2, updated_ms = ?2 "
                    "WHERE id = ?1"));
    q.bind(1, id).bind(2, nowMs).run();
}

void Outbox::MarkLogged(qint64 id) {
    const std::lock_guard lock(statements_->mutex);
    // Not waited onto the disk: the next commit takes it there, and should the power go
    // first, the log is looked at again (ReconcileOutboxLog) and found to hold the line.
    Statement(db_, path_, statements_->get(path_, "PRAGMA synchronous = NORMAL")).run();
    Statement q(db_, path_, statements_->get(path_, "UPDATE outbox SET logged = 1 WHERE id = ?1"));
    q.bind(1, id).run();
    // From here on commits are flushed at once again, as the other changes need.
    Statement(db_, path_, statements_->get(path_, "PRAGMA synchronous = FULL")).run();
}

void Outbox::MarkFailed(qint64 id, const QString& reason, qint64 nowMs) {
    const std::lock_guard lock(statements_->mutex);
    Statement q(
        db_, path_,
        statements_->get(
            path_,
            "UPDATE outbox SET state = 'failed', reason = ?2, not_before_ms = 0, updated_ms = ?3 WHERE id = ?1"));
    q.bind(1, id).bind(2, reason).bind(3, nowMs).run();
}

void Outbox::MarkUncertain(qint64 id, const QString& reason, qint64 nowMs) {
    const std::lock_guard lock(statements_->mutex);
    Statement q(
        db_, path_,
        statements_->get(path_,
                         "UPDATE outbox SET state = 'uncertain', reason = ?2, not_before_ms = 0, updated_ms = ?3 "
                         "WHERE id = ?1"));
    q.bind(1, id).bind(2, reason).bind(3, nowMs).run();
}

// Returns a claimed row to the queue, where NextDue passes over it until notBeforeMs. MarkPosting
// has already counted the try, so one that should not count is taken off again: 2 became 3 and
// goes back to 2. A row no longer marked as posting is left alone.
void Outbox::PutBack(qint64 id, const QString& reason, qint64 notBeforeMs, bool countTry) {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                statements_->get(path_,
                                 "UPDATE outbox SET state = 'queued', reason = ?2, not_before_ms = ?3, "
                                 "tries = tries - ?4, updated_ms = ?5 WHERE id = ?1 AND state = 'posting'"));
    q.bind(1, id).bind(2, reason).bind(3, notBeforeMs).bind(4, countTry ? 0 : 1).bind(5, wallNowMs()).run();
}

std::optional<OutboxRow> Outbox::Row(qint64 id) const {
    const std::lock_guard lock(statements_->mutex);
    Statement q(db_, path_,
                statements_->get(
                    path_, sql(QStringLiteral("SELECT %1 FROM outbox WHERE id = ?1").arg(QLatin1String(kColumns)))));
    q.bind(1, id);
    // Nothing when the row has been discarded.
    if (!q.next()) return std::nullopt;
    return q.row();
}
