// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Inside the registry: the SQLite connection of one hive file and the way an
// operation gets hold of it. Only Registry.cpp and RegistryTransaction use this.

#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace registry_detail {

constexpr std::int64_t kRootId = 1;

// One open database with its prepared statements.
class HiveConnection {
public:
    // Opens the hive file for reading and writing, creating it (and its folder) when
    // missing. Null when the hive cannot be written; a file that is there but is no
    // sound hive is checked before anything is written to it, and *damage says why.
    static std::unique_ptr<HiveConnection> openWritable(const QString& path, QString* damage);
    // Opens an existing hive file for reading only. Null when there is none or it
    // cannot be read; for a file that is no hive, *damage says why.
    static std::unique_ptr<HiveConnection> openReadOnly(const QString& path, QString* damage);

    ~HiveConnection();
    HiveConnection(const HiveConnection&) = delete;
    HiveConnection& operator=(const HiveConnection&) = delete;

    bool writable() const { return writable_; }
    sqlite3* db() const { return db_; }
    // The statement for this SQL text, prepared on first use; null if it cannot be.
    sqlite3_stmt* statement(const std::string& sql);
    bool exec(const char* sql);
    bool inTransaction() const;

private:
    HiveConnection(sqlite3* db, bool writable) : db_(db), writable_(writable) {}
    // True when the file is a hive, or a new empty file; when it is a database that
    // SQLite finds broken (thorough: by its quick check) or something else's, *damage
    // says why. False with no damage when it cannot be read now.
    bool isSound(bool thorough, QString* damage);
    bool prepareWritable();
    bool useWriteAheadLog();

    sqlite3* db_;
    bool writable_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class Hive;

// The hive of a root, held for the length of one operation: the connection, and the
// hive's lock so that threads take turns. Writable hives keep one connection per
// process; a hive that cannot be written is opened for each operation, so a reader
// always sees what another process wrote last.
class HiveAccess {
public:
    explicit HiveAccess(RootKey root);
    ~HiveAccess();
    HiveAccess(const HiveAccess&) = delete;
    HiveAccess& operator=(const HiveAccess&) = delete;

    bool available() const { return connection_ != nullptr; }
    bool writable() const { return connection_ && connection_->writable(); }
    HiveConnection& connection() { return *connection_; }
    // Why the hive file that is there cannot be used; empty when it can, or when
    // there is none.
    const QString& damage() const { return damage_; }

private:
    std::shared_ptr<Hive> hive_;
    std::unique_lock<std::recursive_mutex> lock_;
    std::unique_ptr<HiveConnection> ownConnection_;
    HiveConnection* connection_ = nullptr;
    QString damage_;
};

// One run of a prepared statement; resets it when done, so that no read stays open
// and every operation sees the hive as it is now.
class Query {
public:
    Query(HiveConnection& connection, const std::string& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool prepared() const { return stmt_ != nullptr; }
    Query& bind(int index, std::int64_t value);
    Query& bind(int index, const QString& value);
    Query& bind(int index, const QByteArray& blob);
    // Steps once: true on a row. After the last row, or on an error, false; failed()
    // tells the two apart.
    bool next();
    // Runs a statement that returns no rows; true when it completed.
    bool run();
    bool failed() const { return failed_; }

    std::int64_t integer(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* stmt_;
    bool failed_ = false;
};

// A write transaction that rolls back unless committed. Inside a transaction that is
// already open (an import) it becomes a savepoint of it.
class WriteTransaction {
public:
    explicit WriteTransaction(HiveConnection& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool ok() const { return open_; }
    bool commit();

private:
    void rollback();

    HiveConnection& connection_;
    bool open_ = false;
    bool nested_ = false;
};

QString foldName(const QString& name);

// Runs the hook of SetRegistryWritePointHook, if any.
void reachWritePoint();

}  // namespace registry_detail
