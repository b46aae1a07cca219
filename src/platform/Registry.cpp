/*
 * Stores a tree of keys and typed values in SQLite files, one per root, and finds names through a
 * case-folded copy kept beside each spelling. A Registry holds little more than its root and the
 * row id, path and write flag of its open key; resolve walks a key path name by name to such an
 * id, and the value methods query by it. The database itself sits in a RegistryHive, shared across
 * the process by file path. Its cached statements are shared too, so its mutex must be held from
 * binding a statement until its results are read and it is reset.
 */
#include "platform/Registry.h"

#include "platform/ZelvanoError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace {

// The id of the row the schema inserts for the root. Real keys start here, which leaves 0 free to
// mean "no key" in child, createChild, resolve and currentKey_.
constexpr std::int64_t kRootId = 1;
constexpr int kMaxKeyNameLength = 255;

// SQLite's built-in NOCASE folds ASCII letters only, so names are folded here and stored in the
// fold columns. A change to this folding would also have to reach the rows already stored, or
// lookups could miss them.
QString fold(const QString& name) { return name.toCaseFolded(); }

QString hiveDirectory(RootKey root) {
    if (root == RootKey::CurrentUser) {
        const QString dir = qEnvironmentVariable("ZELVANO_REGISTRY_DIR");
        if (!dir.isEmpty()) return dir;
        const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (!xdg.isEmpty()) return xdg + QStringLiteral("/zelvano");
        return QDir::homePath() + QStringLiteral("/.config/zelvano");
    }
    const QString dir = qEnvironmentVariable("ZELVANO_MACHINE_REGISTRY_DIR");
    return dir.isEmpty() ? QStringLiteral("/var/lib/zelvano") : dir;
}

// Splits a key path into its names. Leading and trailing backslashes are dropped;
// an empty name inside the path or a name over 255 characters makes it invalid.
bool splitPath(const QString& key, QStringList* names) {
    QString path = key;
    while (path.startsWith(QLatin1Char('\\'))) path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\'))) path.chop(1);
    names->clear();
    // Splitting an empty text would give one empty name and fail the check below. With no names at
    // all, "\" stands for the starting key itself, while "\A\B\" gives A and B, and "A\\B" is
    // refused.
    if (path.isEmpty()) return true;
    *names = path.split(QLatin1Char('\\'));
    for (const QString& n : *names)
        if (n.isEmpty() || n.size() > kMaxKeyNameLength) return false;
    return true;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // Resets and binds: integers as int64, strings as UTF-8 text.
    template <typename... Args>
    Statement& bind(const Args&... args) {
        // SQLite refuses to bind to a statement that has been stepped and not reset. A reset keeps
        // the old parameters, so they are cleared separately. Arguments are then numbered from 1
        // in the order they are passed, to match ?1, ?2 and so on.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        int i = 1;
        (bindOne(i++, args), ...);
        return *this;
    }
    // False means that there is no row to read, whether the results have ended or the step failed.
    bool step() { return sqlite3_step(stmt_) == SQLITE_ROW; }
    int exec() {
        const int rc = sqlite3_step(stmt_);
        // Reset at once, so that a finished write does not stay active on the connection; the code
        // from the step is what callers compare with SQLITE_DONE.
        sqlite3_reset(stmt_);
        return rc;
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    int type(int col) const { return sqlite3_column_type(stmt_, col); }
    QString text(int col) const {
        // The text is fetched before its length: this call converts the column to UTF-8 if needed,
        // and sqlite3_column_bytes then counts the converted bytes. The pointer dies with the next
        // step or reset, so the text is copied into a QString.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col));
    }
    void reset() { sqlite3_reset(stmt_); }

private:
    void bindOne(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    void bindOne(int i, int v) { sqlite3_bind_int64(stmt_, i, v); }
    void bindOne(int i, const QString& v) {
        const QByteArray utf8 = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, since utf8 is gone when this function
        // returns.
        sqlite3_bind_text(stmt_, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// One open database per hive file per process, shared by every accessor.
class RegistryHive {
public:
    static std::shared_ptr<RegistryHive> get(const QString& path) {
        static std::mutex cacheMutex;
        static std::map<QString, std::shared_ptr<RegistryHive>> cache;
        // Held through the constructor as well, so two threads asking for one path cannot open it
        // twice. The slot is filled once: how the first open ended, read-only or unavailable
        // included, holds for the rest of the process.
        std::lock_guard lock(cacheMutex);
        auto& slot = cache[path];
        if (!slot) slot = std::shared_ptr<RegistryHive>(new RegistryHive(path));
        return slot;
    }

    ~RegistryHive() {
        // The statements are finalized first; with any left over, sqlite3_close_v2 would put off
        // the real close.
        statements_.clear();
        if (db_) sqlite3_close_v2(db_);
    }

    bool available() const { return db_ != nullptr; }
    bool writable() const { return writable_; }
    std::recursive_mutex& mutex() { return mutex_; }

    Statement& stmt(const char* sql) {
        // The map compares the pointer, not the text it points to. Pass string literals, whose
        // address stays valid and fixed; a reused buffer would bring back the statement of an
        // earlier query.
        auto& slot = statements_[sql];
        if (!slot) slot = std::make_unique<Statement>(db_, sql);
        return *slot;
    }

    // Counts the rows of the latest INSERT, UPDATE or DELETE on this connection, without those
    // removed by cascade. Read it under the same lock as the statement it is about.
    int changes() const { return sqlite3_changes(db_); }

    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    std::int64_t child(std::int64_t parent, const QString& name) {
        auto& s = stmt("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
        s.bind(parent, fold(name));
        const std::int64_t id = s.step() ? s.integer(0) : 0;
        // A statement left on a row would keep its read transaction open, so every lookup resets
        // before it returns.
        s.reset();
        return id;
    }

    QString name(std::int64_t id) {
        auto& s = stmt("SELECT name FROM keys WHERE id = ?1");
        s.bind(id);
        const QString n = s.step() ? s.text(0) : QString();
        s.reset();
        return n;
    }

    bool exists(std::int64_t id) {
        auto& s = stmt("SELECT 1 FROM keys WHERE id = ?1");
        s.bind(id);
        const bool found = s.step();
        s.reset();
        return found;
    }

    std::int64_t createChild(std::int64_t parent, const QString& name) {
        auto& s = stmt("INSERT INTO keys(parent, name, fold) VALUES (?1, ?2, ?3)");
        // The unique index on parent and fold refuses a second key whose name differs only in
        // letter case; that ends as 0, like any other failure.
        if (s.bind(parent, name, fold(name)).exec() != SQLITE_DONE) return 0;
        return sqlite3_last_insert_rowid(db_);
    }

private:
    explicit RegistryHive(const QString& path) {
        const QFileInfo file(path);
        // When the directory cannot be made, db_ stays null and available() is false.
        if (!file.exists() && !QDir().mkpath(file.absolutePath())) return;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite can hand out a handle even when the open fails, and it must be closed before
            // db_ is used for the second, read-only attempt.
            sqlite3_close_v2(db_);
            db_ = nullptr;
            if (!file.exists()) return;
            if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                                nullptr) != SQLITE_OK) {
                sqlite3_close_v2(db_);
                db_ = nullptr;
                return;
            }
        }
        // Waits up to 10 seconds for a lock held by another connection, such as one of another
        // process, before a call fails as busy.
        sqlite3_busy_timeout(db_, 10000);
        // A read-write open can succeed on a file that may only be read, so SQLite is asked what
        // it really got.
        writable_ = sqlite3_db_readonly(db_, "main") == 0;
        // SQLite sets this per connection. Without it ON DELETE CASCADE does nothing, and
        // deleteKey would leave the subkeys and values behind.
        exec("PRAGMA foreign_keys = ON");
        if (writable_) {
            // Runs at each open and changes nothing in a hive that already has its tables and root
            // row. If a step fails the hive counts as read-only, and can still be used if the
            // check below finds its keys table.
            writable_ = exec("PRAGMA journal_mode = WAL") && exec("PRAGMA synchronous = FULL") &&
                        exec("CREATE TABLE IF NOT EXISTS keys("
                             " id INTEGER PRIMARY KEY,"
                             " parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
                             " name TEXT NOT NULL,"
                             " fold TEXT NOT NULL);"
                             "CREATE UNIQUE INDEX IF NOT EXISTS keys_by_name ON keys(parent, fold);"
                             "CREATE TABLE IF NOT EXISTS vals("
                             " id INTEGER PRIMARY KEY,"
                             " key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
                             " name TEXT NOT NULL,"
                             " fold TEXT NOT NULL,"
                             " type INTEGER NOT NULL,"
                             " data);"
                             "CREATE UNIQUE INDEX IF NOT EXISTS vals_by_name ON vals(key, fold);"
                             "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES (1, NULL, '', '');");
        }
        if (!exec("SELECT 1 FROM keys LIMIT 1")) {  // not a hive we can use
            statements_.clear();
            sqlite3_close_v2(db_);
            db_ = nullptr;
            writable_ = false;
        }
    }

    sqlite3* db_ = nullptr;
    bool writable_ = false;
    std::recursive_mutex mutex_;
    std::map<const char*, std::unique_ptr<Statement>> statements_;
};

namespace {

// A write transaction that rolls back unless committed.
class WriteTransaction {
public:
    // IMMEDIATE takes the write lock at the start, so what is read inside the transaction cannot
    // be changed by another process before the commit.
    explicit WriteTransaction(RegistryHive& hive) : hive_(hive) { open_ = hive_.exec("BEGIN IMMEDIATE"); }
    ~WriteTransaction() {
        if (open_) hive_.exec("ROLLBACK");
    }
    bool ok() const { return open_; }
    bool commit() {
        if (!open_) return false;
        // Cleared before the attempt so that the destructor does not roll back as well. A COMMIT
        // that fails, for instance as busy, can leave the transaction open; the ROLLBACK below
        // ends it.
        open_ = false;
        if (hive_.exec("COMMIT")) return true;
        hive_.exec("ROLLBACK");
        return false;
    }

private:
    RegistryHive& hive_;
    bool open_ = false;
};

[[noreturn]] void failInvalidType(const QString& name) {
    throw ZelvanoError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

[[noreturn]] void failSetData(const QString& name) {
    throw ZelvanoError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

}  // namespace

Registry::Registry(RootKey root) : root_(root) {}

Registry::~Registry() = default;

void Registry::setRootKey(RootKey root) {
    // The open key is a row id of the old root's file and would name some other key, or none, in
    // the new one.
    closeKey();
    root_ = root;
}

QString Registry::hivePath(RootKey root) {
    return hiveDirectory(root) +
           (root == RootKey::CurrentUser ? QStringLiteral("/HKEY_CURRENT_USER.hive")
                                         : QStringLiteral("/HKEY_LOCAL_MACHINE.hive"));
}

std::shared_ptr<RegistryHive> Registry::hive() const { return RegistryHive::get(hivePath(root_)); }

std::int64_t Registry::resolve(const QString& key, bool create, QString* fullPath) const {
    QStringList names;
    if (!splitPath(key, &names)) return 0;
    // With "\Software" open, "App" leads to "\Software\App" and "\App" to a key under the root. An
    // empty path names the open key itself, or the root when none is open.
    const bool relative = !key.startsWith(QLatin1Char('\\')) && currentKey_ != 0;
    auto h = hive();
    if (!h->available()) return 0;
    std::lock_guard lock(h->mutex());
    std::int64_t id = relative ? currentKey_ : kRootId;
    QString path = relative ? currentPath_ : QString();
    // The open key may have been deleted through another accessor or process since it was opened.
    if (relative && !h->exists(id)) return 0;

    // Begun at the first missing name, so a plain lookup never takes the write lock. Any return
    // before the commit rolls back all the keys made on the way. Declared after the lock, it is
    // destroyed first, while the mutex is still held.
    std::unique_ptr<WriteTransaction> tx;
    for (const QString& n : names) {
        std::int64_t next = h->child(id, n);
        if (next == 0) {
            if (!create || !h->writable()) return 0;
            if (!tx) {
                tx = std::make_unique<WriteTransaction>(*h);
                if (!tx->ok()) return 0;
                next = h->child(id, n);  // another process may have made it meanwhile
            }
            if (next == 0) next = h->createChild(id, n);
            if (next == 0) return 0;
        }
        id = next;
        // The path is built from the stored names, so it shows the spelling the keys were created
        // with, not the one asked for.
        path += QLatin1Char('\\') + (fullPath ? h->name(id) : QString());
    }
    if (tx && !tx->commit()) return 0;
    if (fullPath) *fullPath = path.isEmpty() ? QStringLiteral("\\") : path;
    return id;
}

bool Registry::openKey(const QString& key, bool canCreate) {
    if (!hive()->writable()) return false;
    QString path;
    const std::int64_t id = resolve(key, canCreate, &path);
    if (id == 0) return false;
    // Reached only on success: after a failed open, the key that was open before stays open.
    currentKey_ = id;
    currentPath_ = path;
    currentWritable_ = true;
    return true;
}

bool Registry::openKeyReadOnly(const QString& key) {
    QString path;
    const std::int64_t id = resolve(key, false, &path);
    if (id == 0) return false;
    currentKey_ = id;
    currentPath_ = path;
    // Makes writeValue and deleteValue refuse, even when the hive itself can be written.
    currentWritable_ = false;
    return true;
}

void Registry::closeKey() {
    currentKey_ = 0;
    currentPath_.clear();
    currentWritable_ = false;
}

bool Registry::keyExists(const QString& key) { return resolve(key, false, nullptr) != 0; }

bool Registry::keyExistsWithFullAccess(const QString& key) {
    return hive()->writable() && resolve(key, false, nullptr) != 0;
}

bool Registry::createKey(const QString& key) {
    return hive()->writable() && resolve(key, true, nullptr) != 0;
}

bool Registry::deleteKey(const QString& key) {
    auto h = hive();
    if (!h->writable()) return false;
    const std::int64_t id = resolve(key, false, nullptr);
    // The root row is never deleted: each path from the root starts at its id.
    if (id == 0 || id == kRootId) return false;
    std::lock_guard lock(h->mutex());
    auto& s = h->stmt("DELETE FROM keys WHERE id = ?1");
    // No changed row means that the key went away between resolve and this statement, which counts
    // as a failure.
    return s.bind(id).exec() == SQLITE_DONE && h->changes() > 0;
}

QStringList Registry::getKeyNames() const {
    QStringList names;
    if (currentKey_ == 0) return names;
    auto h = hive();
    std::lock_guard lock(h->mutex());
    auto& s = h->stmt("SELECT name FROM keys WHERE parent = ?1 ORDER BY fold");
    s.bind(currentKey_);
    while (s.step()) names.append(s.text(0));
    s.reset();
    return names;
}

bool Registry::hasSubKeys() const {
    if (currentKey_ == 0) return false;
    auto h = hive();
    std::lock_guard lock(h->mutex());
    auto& s = h->stmt("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
    s.bind(currentKey_);
    const bool any = s.step();
    s.reset();
    return any;
}

QStringList Registry::getValueNames() const {
    QStringList names;
    if (currentKey_ == 0) return names;
    auto h = hive();
    std::lock_guard lock(h->mutex());
    // New rows get higher ids than those present, and an overwrite keeps its row, so the order of
    // ids is the order of first writing.
    auto& s = h->stmt("SELECT name FROM vals WHERE key = ?1 ORDER BY id");
    s.bind(currentKey_);
    while (s.step()) names.append(s.text(0));
    s.reset();
    return names;
}

RegType Registry::getDataType(const QString& name) const {
    if (currentKey_ == 0) return RegType::None;
    auto h = hive();
    std::lock_guard lock(h->mutex());
    auto& s = h->stmt("SELECT type FROM vals WHERE key = ?1 AND fold = ?2");
    s.bind(currentKey_, fold(name));
    const RegType type = s.step() ? static_cast<RegType>(s.integer(0)) : RegType::None;
    s.reset();
    return type;
}

bool Registry::valueExists(const QString& name) const { return getDataType(name) != RegType::None; }

bool Registry::deleteValue(const QString& name) {
    if (currentKey_ == 0 || !currentWritable_) return false;
    auto h = hive();
    std::lock_guard lock(h->mutex());
    auto& s = h->stmt("DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    // Deleting a value that does not exist also succeeds: the statement completes without touching
    // a row.
    return s.bind(currentKey_, fold(name)).exec() == SQLITE_DONE;
}

QString Registry::readString(const QString& name) const {
    if (currentKey_ == 0) return QString();
    auto h = hive();
    std::lock_guard lock(h->mutex());
    auto& s = h->stmt("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
    s.bind(currentKey_, fold(name));
    if (!s.step()) {
        s.reset();
        return QString();
    }
    const auto type = static_cast<RegType>(s.integer(0));
    // Both columns are copied out before the reset, and the type is judged after it, so a throw
    // does not leave the statement active.
    const QString text = s.text(1);
    s.reset();
    if (type != RegType::String && type != RegType::ExpandString) failInvalidType(name);
    return text;
}

std::int32_t Registry::readInteger(const QString& name) const {
    // An integer has no counterpart to readString's empty text, so having no open key fails just
    // like a missing value.
    if (currentKey_ == 0) failInvalidType(name);
    auto h = hive();
    std::lock_guard lock(h->mutex());
    auto& s = h->stmt("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
    s.bind(currentKey_, fold(name));
    if (!s.step()) {
        s.reset();
        failInvalidType(name);
    }
    const auto type = static_cast<RegType>(s.integer(0));
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.integer(1)));
    s.reset();
    if (type != RegType::DWord) failInvalidType(name);
    return value;
}

void Registry::writeValue(const QString& name, RegType type, const QString& text, std::int64_t number) {
    if (currentKey_ == 0 || !currentWritable_) failSetData(name);
    auto h = hive();
    std::lock_guard lock(h->mutex());
    // Every failSetData below throws out of this scope, and the destructor then rolls back
    // whatever was done.
    WriteTransaction tx(*h);
    if (!tx.ok()) failSetData(name);
    // An existing value keeps its row, and so its place in the order of values.
    auto& update = h->stmt("UPDATE vals SET type = ?3, data = ?4 WHERE key = ?1 AND fold = ?2");
    auto& insert = h->stmt("INSERT INTO vals(key, fold, type, data, name) VALUES (?1, ?2, ?3, ?4, ?5)");
    const int typeCode = static_cast<int>(type);
    const bool isText = type != RegType::DWord;
    // Parameters 1 to 4 mean the same in both statements; the insert adds the name as ?5. The
    // update leaves the name alone, so writing "PORT" over "Port" keeps the spelling "Port".
    const int updated = isText ? update.bind(currentKey_, fold(name), typeCode, text).exec()
                               : update.bind(currentKey_, fold(name), typeCode, number).exec();
    if (updated != SQLITE_DONE) failSetData(name);
    // No row was updated, so the value is new. The write lock is held since the transaction began,
    // so no other process can insert it in between.
    if (h->changes() == 0) {
        const int inserted = isText ? insert.bind(currentKey_, fold(name), typeCode, text, name).exec()
                                    : insert.bind(currentKey_, fold(name), typeCode, number, name).exec();
        if (inserted != SQLITE_DONE) failSetData(name);
    }
    if (!tx.commit()) failSetData(name);
}

void Registry::writeString(const QString& name, const QString& value) {
    writeValue(name, RegType::String, value, 0);
}

void Registry::writeExpandString(const QString& name, const QString& value) {
    writeValue(name, RegType::ExpandString, value, 0);
}

void Registry::writeInteger(const QString& name, std::int32_t value) {
    // Stored as the unsigned 32-bit number: -1 goes in as 4294967295, and readInteger's casts turn
    // it back into -1.
    writeValue(name, RegType::DWord, QString(), static_cast<std::uint32_t>(value));
}
