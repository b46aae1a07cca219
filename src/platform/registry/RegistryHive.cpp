// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/RegistryHive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>

namespace registry_detail {

namespace {

// How long a write waits for another process that is writing the same hive.
constexpr int kBusyTimeoutMs = 10000;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"  // ids are never reused: an accessor that
                                              // holds the id of a deleted key can never
                                              // reach a key made after it
    " parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS keys_by_name ON keys(parent, fold);"
    "CREATE TABLE IF NOT EXISTS vals("
    " id INTEGER PRIMARY KEY,"  // the order in which values were first written
    " key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data);"
    "CREATE UNIQUE INDEX IF NOT EXISTS vals_by_name ON vals(key, fold);"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES (1, NULL, '', '');";

bool isWritableFile(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

// Waits for another writer in steps of a millisecond, up to the time-out. SQLite's
// own handler lets its pauses grow to 100 ms, long after the other has finished.
int waitForOtherWriter(void*, int attempts) {
    if (attempts >= kBusyTimeoutMs) return 0;
    ::usleep(1000);
    return 1;
}

sqlite3* openDatabase(const QByteArray& name, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_handler(db, waitForOtherWriter, nullptr);
    return db;
}

// SQLite's word that the file is not a database, or a broken one.
bool isDamage(int rc) {
    rc &= 0xFF;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// The first column of the first row a statement gives, as sqlite3_exec hands it on.
int keepFirstColumn(void* into, int columns, char** values, char**) {
    auto* text = static_cast<std::optional<QString>*>(into);
    if (!*text && columns > 0) *text = QString::fromUtf8(values[0] ? values[0] : "");
    return 0;
}

// Runs sql; the first column of its first row, or nothing when it failed (*rc says why).
std::optional<QString> firstColumn(sqlite3* db, const char* sql, int* rc) {
    std::optional<QString> text;
    *rc = sqlite3_exec(db, sql, keepFirstColumn, &text, nullptr);
    if (*rc != SQLITE_OK) return std::nullopt;
    return text.value_or(QString());
}

}  // namespace

QString foldName(const QString& name) { return name.toCaseFolded(); }

namespace {
void (*writePointHook)() = nullptr;
}  // namespace

void reachWritePoint() {
    if (writePointHook) writePointHook();
}

std::unique_ptr<HiveConnection> HiveConnection::openWritable(const QString& path, QString* damage) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    // The write-ahead log lives next to the hive, so its folder must be writable too.
    if (!QDir().mkpath(folder) || !isWritableFile(folder)) return nullptr;
    if (file.exists() && !isWritableFile(path)) return nullptr;
    sqlite3* db = openDatabase(QFile::encodeName(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db) return nullptr;
    std::unique_ptr<HiveConnection> connection(new HiveConnection(db, true));
    // Checked before the first write, and the log of a damaged file is not copied into
    // it when the connection closes: a damaged file is left exactly as it is.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!connection->isSound(true, damage)) return nullptr;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!connection->prepareWritable()) return nullptr;
    return connection;
}

bool HiveConnection::isSound(bool thorough, QString* damage) {
    int rc = SQLITE_OK;
    if (thorough) {
        const std::optional<QString> verdict = firstColumn(db_, "PRAGMA quick_check(1)", &rc);
        if (!verdict) {
            if (isDamage(rc)) *damage = QString::fromUtf8(sqlite3_errmsg(db_));
            return false;
        }
        if (*verdict != QLatin1String("ok")) {
            // The first finding, without the heading that names the database.
            *damage = verdict->split(QLatin1Char('\n')).constLast();
            return false;
        }
    }
    // A new hive has no tables yet; a database with tables but not the registry's is
    // something else's, and making ours in it would be writing over it.
    const std::optional<QString> isHive = firstColumn(db_,
                                                      "SELECT count(*) = 0 OR count(*) FILTER (WHERE name IN "
                                                      "('keys', 'vals')) = 2 FROM sqlite_master WHERE type = "
                                                      "'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                                      &rc);
    if (!isHive) {
        if (isDamage(rc)) *damage = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    if (*isHive == QLatin1String("1")) return true;
    *damage = QStringLiteral("the database holds no registry");
    return false;
}

bool HiveConnection::prepareWritable() {
    if (sqlite3_db_readonly(db_, "main") != 0) return false;
    if (!useWriteAheadLog()) return false;
    if (!exec("PRAGMA synchronous = FULL") || !exec("PRAGMA foreign_keys = ON")) return false;
    {
        // Finished before the write transaction: a read still open would keep it
        // from waiting for another process.
        Query schema(*this, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('keys', 'vals')");
        if (!schema.next()) return false;
        if (schema.integer(0) == 2) return true;
    }
    WriteTransaction tx(*this);
    return tx.ok() && exec(kSchema) && tx.commit();
}

bool HiveConnection::useWriteAheadLog() {
    // When two processes make a new hive at once, the switch of one can find the file
    // locked by the other without the busy handler being asked to wait.
    for (int attempt = 0; attempt < kBusyTimeoutMs; ++attempt) {
        int rc = SQLITE_OK;
        {
            Query mode(*this, "PRAGMA journal_mode = WAL");
            if (mode.next()) return mode.text(0) == QLatin1String("wal");
            rc = sqlite3_errcode(db_) & 0xFF;
        }
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) return false;
        ::usleep(1000);
    }
    return false;
}

std::unique_ptr<HiveConnection> HiveConnection::openReadOnly(const QString& path, QString* damage) {
    if (!QFileInfo::exists(path)) return nullptr;
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    // Reading a hive in write-ahead-log mode needs the log's files; in a folder we
    // cannot write they exist only while a writer has the hive open. When they are
    // missing no one is writing, and the file can be read as it stands.
    for (const char* option : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = openDatabase(uri + option, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        if (!db) continue;
        std::unique_ptr<HiveConnection> connection(new HiveConnection(db, false));
        // Opened anew for every operation: the thorough check would cost each of them.
        if (connection->isSound(false, damage)) return connection;
        if (!damage->isEmpty()) return nullptr;
    }
    return nullptr;
}

HiveConnection::~HiveConnection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

sqlite3_stmt* HiveConnection::statement(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

bool HiveConnection::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool HiveConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

// A writable hive of this process: its one connection and the lock that serialises
// the threads using it.
class Hive {
public:
    Hive(std::unique_ptr<HiveConnection> connection, FileIdentity identity)
        : connection_(std::move(connection)), identity_(identity) {}

    std::recursive_mutex& mutex() { return mutex_; }
    HiveConnection* connection() { return connection_.get(); }
    // False once the file has been deleted or replaced behind our back; writing on
    // through the old connection would lose every change.
    bool isStill(const QString& path) const { return identityOf(path) == identity_; }

private:
    std::recursive_mutex mutex_;
    std::unique_ptr<HiveConnection> connection_;
    FileIdentity identity_;
};

namespace {

// Tests point the roots at many folders; keep only a few unused hives open.
constexpr size_t kMaxOpenHives = 4;

std::shared_ptr<Hive> writableHive(const QString& path, QString* damage) {
    static std::mutex cacheMutex;
    static std::map<QString, std::shared_ptr<Hive>> cache;
    std::lock_guard lock(cacheMutex);
    auto found = cache.find(path);
    // A hive in use (a transaction holds it) is never swapped under its user.
    if (found != cache.end()) {
        if (found->second.use_count() > 1 || found->second->isStill(path)) return found->second;
        cache.erase(found);
    }

    auto connection = HiveConnection::openWritable(path, damage);
    const auto identity = identityOf(path);
    if (!connection || !identity) return nullptr;
    for (auto it = cache.begin(); cache.size() >= kMaxOpenHives && it != cache.end();)
        it = it->second.use_count() == 1 ? cache.erase(it) : std::next(it);
    auto hive = std::make_shared<Hive>(std::move(connection), *identity);
    cache.emplace(path, hive);
    return hive;
}

}  // namespace

HiveAccess::HiveAccess(RootKey root) {
    const QString path = Registry::hivePath(root);
    hive_ = writableHive(path, &damage_);
    if (hive_) {
        lock_ = std::unique_lock(hive_->mutex());
        connection_ = hive_->connection();
    } else if (damage_.isEmpty()) {
        ownConnection_ = HiveConnection::openReadOnly(path, &damage_);
        connection_ = ownConnection_.get();
    }
}

HiveAccess::~HiveAccess() = default;

Query::Query(HiveConnection& connection, const std::string& sql) : stmt_(connection.statement(sql)) {}

Query::~Query() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Query& Query::bind(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Query& Query::bind(int index, const QString& value) {
    if (stmt_) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

Query& Query::bind(int index, const QByteArray& blob) {
    if (stmt_) sqlite3_bind_blob(stmt_, index, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

bool Query::next() {
    if (!stmt_) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    failed_ = rc != SQLITE_DONE;
    return false;
}

bool Query::run() {
    next();
    if (!failed_) reachWritePoint();
    return !failed_;
}

std::int64_t Query::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

QString Query::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column));
}

QByteArray Query::blob(int column) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return QByteArray(p, sqlite3_column_bytes(stmt_, column));
}

bool Query::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

WriteTransaction::WriteTransaction(HiveConnection& connection) : connection_(connection) {
    nested_ = connection_.inTransaction();
    // IMMEDIATE takes the write lock at once, waiting for another writer within the
    // busy time-out, instead of failing later when a read would turn into a write.
    open_ = connection_.exec(nested_ ? "SAVEPOINT registry_write" : "BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
    if (open_) rollback();
}

bool WriteTransaction::commit() {
    if (!open_) return false;
    if (!connection_.exec(nested_ ? "RELEASE registry_write" : "COMMIT")) {
        rollback();
        return false;
    }
    open_ = false;
    reachWritePoint();
    return true;
}

void WriteTransaction::rollback() {
    open_ = false;
    connection_.exec(nested_ ? "ROLLBACK TO registry_write; RELEASE registry_write" : "ROLLBACK");
}

}  // namespace registry_detail

void SetRegistryWritePointHook(void (*hook)()) { registry_detail::writePointHook = hook; }
