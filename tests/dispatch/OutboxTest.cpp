// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/Outbox.h"
#include "dispatch/OutboxSender.h"
#include "support/FailureOf.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

const QList<OutboxState> kEveryState = {OutboxState::Queued, OutboxState::Posting, OutboxState::Sent,
                                        OutboxState::Failed, OutboxState::Uncertain};

QList<OutboxRow> RowsOf(const Outbox& outbox) {
    QList<OutboxRow> rows;
    outbox.ForEach(kEveryState, [&](const OutboxRow& row) {
        rows.append(row);
        return true;
    });
    return rows;
}

// Runs SQL on a database file with SQLite itself, as another program would.
void RunSql(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

// The same number through the same gateway is queued once; through another gateway
// it is another message. Every row of one send shares its message id.
TEST(Outbox, QueuesEachNumberAndGatewayOnce) {
    QTemporaryDir dir;
    Outbox outbox(dir.filePath(QStringLiteral("Outbox.db")));
    const Outbox::Enqueued queued = outbox.Enqueue({{QStringLiteral("Иван"), QStringLiteral("79210000001"), 1},
                                                    {QStringLiteral("Пётр"), QStringLiteral("79210000002"), 1},
                                                    {QStringLiteral("Иван 2"), QStringLiteral("79210000001"), 1},
                                                    {QStringLiteral("Иван"), QStringLiteral("79210000001"), 101}},
                                                   QStringLiteral("Привет\r\nвсем"), true);
    EXPECT_EQ(queued.queued, 3);
    EXPECT_EQ(queued.duplicates, 1);
    const QList<OutboxRow> rows = RowsOf(outbox);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, QStringLiteral("Иван"));
    EXPECT_EQ(rows[2].gateway, 101);
    for (const OutboxRow& row : rows) {
        EXPECT_EQ(row.messageId, queued.messageId);
        EXPECT_EQ(row.text, QStringLiteral("Привет\r\nвсем"));
        EXPECT_EQ(row.state, OutboxState::Queued);
        EXPECT_TRUE(row.log);
        EXPECT_FALSE(row.logged);
    }
    const Outbox::Enqueued other =
        outbox.Enqueue({{QStringLiteral("Иван"), QStringLiteral("79210000001"), 1}}, QStringLiteral("Ещё"), false);
    EXPECT_NE(other.messageId, queued.messageId);
    EXPECT_EQ(outbox.Counts(queued.messageId).queued, 3);
    EXPECT_EQ(outbox.Counts().queued, 4);
}

// Rows come in queue order across the pages ForEach reads, the visit may change the
// outbox as it goes, and a false from it stops the walk.
TEST(Outbox, WalksAnyNumberOfRowsInQueueOrder) {
    QTemporaryDir dir;
    Outbox outbox(dir.filePath(QStringLiteral("Outbox.db")));
    QList<OutboxRecipient> recipients;
    for (int i = 0; i < 300; ++i) recipients.append({QString(), QString::number(70000000000LL + i), 1});
    outbox.Enqueue(recipients, QStringLiteral("x"), false);

    QStringList seen;
    outbox.ForEach({OutboxState::Queued}, [&](const OutboxRow& row) {
        seen.append(row.number);
        outbox.MarkFailed(row.id, QStringLiteral("нет"), 0);
        return true;
    });
    ASSERT_EQ(seen.size(), 300);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(seen[i], QString::number(70000000000LL + i));
    EXPECT_EQ(outbox.Counts().failed, 300);

    int visited = 0;
    outbox.ForEach({OutboxState::Failed}, [&](const OutboxRow&) { return ++visited < 100; });
    EXPECT_EQ(visited, 100);
}

// A row found posting at start becomes uncertain and is never picked to send again;
// the user's "try again" puts it back with its tries at zero.
TEST(Outbox, APostInterruptedIsUncertainUntilTheUserDecides) {
    QTemporaryDir dir;
    Outbox outbox(dir.filePath(QStringLiteral("Outbox.db")));
    outbox.Enqueue({{QString(), QStringLiteral("79210000001"), 1}, {QString(), QStringLiteral("79210000002"), 1}},
                   QStringLiteral("x"), false);
    const OutboxRow first = *outbox.NextDue(0, {});
    ASSERT_TRUE(outbox.MarkPosting(first.id, 5));
    EXPECT_FALSE(outbox.MarkPosting(first.id, 6));  // taken already

    EXPECT_EQ(outbox.RecoverInterrupted(), 1);
    const OutboxRow recovered = *outbox.Row(first.id);
    EXPECT_EQ(recovered.state, OutboxState::Uncertain);
    EXPECT_EQ(recovered.reason, QStringLiteral("Программа была остановлена во время отправки"));
    EXPECT_EQ(outbox.NextDue(1'000'000, {})->number, QStringLiteral("79210000002"));
    EXPECT_FALSE(outbox.NextDue(1'000'000, {1}));

    EXPECT_EQ(outbox.Requeue({OutboxState::Uncertain}), 1);
    EXPECT_EQ(outbox.Row(first.id)->state, OutboxState::Queued);
    EXPECT_EQ(outbox.Row(first.id)->tries, 0);
    EXPECT_EQ(outbox.Discard({OutboxState::Queued}), 2);
    EXPECT_EQ(outbox.Counts().total(), 0);
}

// A file that is not an outbox is refused, named, and left byte for byte as it was.
// A folder where the file should be is named as one, and left as it is.
TEST(Outbox, AFolderInTheFilesPlaceIsNamedAsOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Outbox.db"));
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_EQ(FailureOf([&] { Outbox{path}; }),
              QStringLiteral("Не удалось открыть очередь сообщений %1: это папка, а не файл")
                  .arg(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(QDir(path).isEmpty());
}

TEST(Outbox, RefusesAFileThatIsNotItsOwnAndLeavesItAlone) {
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        const char* why;
    };
    const QList<Case> cases = {
        {"no database at all",
         [](const QString& path) { WriteFileBytes(path, QByteArray("Not a queue.\n").repeated(400)); },
         "file is not a database"},
        {"another program's database",
         [](const QString& path) { RunSql(path, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)"); },
         "это не очередь сообщений Zelvano"},
        {"a later outbox",
         [](const QString& path) {
             Outbox{path};
             RunSql(path, "PRAGMA user_version = 2");
         },
         "версия 2"},
        {"a damaged outbox",
         [](const QString& path) {
             {
                 Outbox outbox(path);
                 QList<OutboxRecipient> many;
                 for (int i = 0; i < 2000; ++i) many.append({QString(), QString::number(i), 1});
                 outbox.Enqueue(many, QStringLiteral("x").repeated(200), false);
             }
             RunSql(path, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode = DELETE");
             QByteArray bytes = FileBytes(path);
             for (qsizetype at = 4096 * 3; at < bytes.size(); at += 4096) bytes.replace(at, 64, QByteArray(64, '\xA5'));
             WriteFileBytes(path, bytes);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Outbox.db"));
        c.make(path);
        const QByteArray before = FileBytes(path);
        const QString failure = FailureOf([&] { Outbox{path}; });
        EXPECT_TRUE(
            failure.startsWith(QStringLiteral("Файл очереди сообщений %1 повреждён или принадлежит другой программе (")
                                   .arg(QDir::toNativeSeparators(path))))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.why))) << failure.toStdString();
        EXPECT_EQ(FileBytes(path), before);
        // Nor is anything left to be copied into it later.
        EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    }
}

// One sender at a time: a second lock on the same outbox is refused while the first
// holds it, and taken once it is let go.
TEST(Outbox, OneSenderAtATime) {
    QTemporaryDir dir;
    Outbox outbox(dir.filePath(QStringLiteral("Outbox.db")));
    {
        OutboxSendLock first(outbox);
        EXPECT_TRUE(FailureOf([&] {
                        OutboxSendLock second(outbox);
                    }).startsWith(QStringLiteral("Очередь сообщений уже отправляет другая программа (")));
    }
    EXPECT_EQ(FailureOf([&] { OutboxSendLock again(outbox); }), QStringLiteral("<no failure>"));
}
