// SPDX-License-Identifier: GPL-3.0-or-later
// The registry with other processes: killed in the middle of writing, writing at
// the same time, changing keys under an accessor, replacing the hive file.

#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "support/FailureOf.h"
#include "support/FileBytes.h"
#include "support/TempHives.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <csignal>
#include <functional>

namespace {

// The writer process puts each entry here twice: as a subkey holding "n", and as a value of this
// key under the subkey's name.
const QString kKey = QStringLiteral("\\SOFTWARE\\Zelvano\\Stream");

class RegistryDurabilityTest : public ::testing::Test {
protected:
    // The child processes inherit this process's environment, which is how the writer reaches the
    // same hives as the test.
    TempHives hives;

    // Starts the writer and returns while it is still running, so a test can kill it or run two at
    // once.
    static void startWriter(QProcess& process, const QStringList& args) {
        process.start(QStringLiteral(ZELVANO_HIVE_WRITER), args);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs the writer to its end. Exit code 0 means each step succeeded, so the caller may rely on
    // the finished hive.
    static void runWriter(const QStringList& args) {
        QProcess process;
        startWriter(process, args);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // The first row of the first column of a query, run on a connection of its own.
    static QString queryHive(const char* sql) {
        // SQLite can hand back a connection even when opening fails, so the close below runs on
        // both paths; closing a null pointer does nothing.
        sqlite3* db = nullptr;
        QString result;
        // Without the create flag, a missing hive makes the query fail instead of leaving a new
        // empty file.
        if (sqlite3_open_v2(Registry::hivePath(RootKey::CurrentUser).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            // The text belongs to the statement, so it is copied into the QString before
            // finalizing. With no row, or on an error, the result stays empty.
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            // Must come before the close, which SQLite refuses while a statement is unfinalized.
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return result;
    }

    // Returns -1 for a key that cannot be opened; entry numbers start at 0, so that never matches.
    // A missing value throws from readInteger instead.
    static std::int32_t readNumber(const QString& key, const QString& name) {
        Registry reg;
        if (!reg.openKeyReadOnly(key)) return -1;
        return reg.readInteger(name);
    }
};

TEST_F(RegistryDurabilityTest, AWriterKilledMidStreamLosesNoWriteThatReturned) {
    QProcess writer;
    startWriter(writer, {QStringLiteral("stream"), kKey});
    int acknowledged = -1;
    QByteArray pending;
    // A read can end in the middle of a line, so only text up to a newline counts and the rest
    // waits. After "12\n13\n1" the last acknowledged number is 13, and "1" stays pending until its
    // line is complete.
    const auto takeLines = [&] {
        pending += writer.readAllStandardOutput();
        for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0; pending.remove(0, nl + 1))
            acknowledged = pending.left(nl).toInt();
    };
    // Also ends when the writer exits by itself, so an early failure reaches the assertion below,
    // with the writer's error text, instead of looping forever.
    while (acknowledged < 400 && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(10000);
        takeLines();
    }
    ASSERT_GE(acknowledged, 400) << writer.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished());
    // The writer may have printed more numbers between the last read and the kill; those writes
    // had returned too, so they must be checked as well.
    takeLines();

    EXPECT_EQ(queryHive("PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(queryHive("PRAGMA foreign_key_check"), QString());
    // Checks both copies of each entry up to the last acknowledged number. The entry after it may
    // have been cut off halfway, so nothing is expected of it.
    for (int i = 0; i <= acknowledged; ++i) {
        const QString name = QStringLiteral("k%1").arg(i);
        ASSERT_EQ(readNumber(kKey + QLatin1Char('\\') + name, QStringLiteral("n")), i) << name.toStdString();
        ASSERT_EQ(readNumber(kKey, name), i) << name.toStdString();
    }
}

TEST_F(RegistryDurabilityTest, TwoProcessesWritingAtOnceBothSucceed) {
    // Both are started before either is waited for, so their writes to the one hive can overlap.
    QProcess first, second;
    startWriter(first, {QStringLiteral("write"), kKey, QStringLiteral("a"), QStringLiteral("300")});
    startWriter(second, {QStringLiteral("write"), kKey, QStringLiteral("b"), QStringLiteral("300")});
    for (QProcess* writer : {&first, &second}) {
        ASSERT_TRUE(writer->waitForFinished(60000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    }
    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(kKey));
    // Prefixes "a" and "b" with 300 numbers each give 600 different names, as subkeys and as
    // values. Fewer would mean that one process had overwritten or lost the other's work.
    EXPECT_EQ(reg.getKeyNames().size(), 600);
    EXPECT_EQ(reg.getValueNames().size(), 600);
    EXPECT_EQ(reg.readInteger(QStringLiteral("a299")), 299);
    EXPECT_EQ(reg.readInteger(QStringLiteral("b299")), 299);
    EXPECT_EQ(queryHive("PRAGMA integrity_check"), QStringLiteral("ok"));
}

TEST_F(RegistryDurabilityTest, AKeyDeletedByAnotherProcessIsNotWrittenThrough) {
    Registry holder;
    ASSERT_TRUE(holder.openKey(QStringLiteral("\\Doomed"), true));
    holder.writeString(QStringLiteral("Phone"), QStringLiteral("7"));
    // The new key is created right after the deletion, while the holder still has the old one
    // open. If the holder's handle came to mean the newcomer, its next write would land there; the
    // empty value list at the end rules that out.
    runWriter({QStringLiteral("replace"), QStringLiteral("\\Doomed"), QStringLiteral("\\Newcomer")});

    EXPECT_THROW(holder.writeString(QStringLiteral("Phone"), QStringLiteral("8")), ZelvanoError);
    EXPECT_FALSE(holder.valueExists(QStringLiteral("Phone")));
    Registry reg;
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\Doomed")));
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Newcomer")));
    EXPECT_TRUE(reg.getValueNames().isEmpty());
}

TEST_F(RegistryDurabilityTest, AHiveFileRemovedBehindTheProgramIsMadeAnew) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Before"), true));
    reg.writeString(QStringLiteral("V"), QStringLiteral("old"));
    reg.closeKey();
    // On a POSIX system an unlinked file stays writable through a handle that is still open, so an
    // accessor that kept its old connection would appear to work while its data went nowhere.
    ASSERT_TRUE(QDir(hives.userDir()).removeRecursively());

    ASSERT_TRUE(reg.openKey(QStringLiteral("\\After"), true));
    reg.writeString(QStringLiteral("V"), QStringLiteral("new"));
    // The old key is gone with its file: the new hive starts empty and nothing is carried over.
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\Before")));
    // Written to the file that is there now, not to the removed one.
    EXPECT_EQ(queryHive("SELECT data FROM vals"), QStringLiteral("new"));
}

namespace {

// A hive another process wrote and closed, with the header of every b-tree page after
// the schema's overwritten: the file opens, but SQLite's check finds it broken.
void breakPages(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // An SQLite file begins with a 100-byte header that holds the page size at offset 16 as two
    // big-endian bytes: 0x10 0x00 gives 4096. The casts keep bytes above 127 from turning
    // negative.
    const QByteArray header = file.read(100);
    const int pageSize = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    // Makes sure that there are pages beyond the skipped ones to break.
    ASSERT_GT(file.size(), 4 * pageSize);
    // The index counts from zero, so the first two pages stay intact. With 4096-byte pages the
    // writes begin at offset 8192.
    for (qint64 page = 2; page * pageSize < file.size(); ++page) {
        file.seek(page * pageSize);
        // A b-tree page starts with its type byte, and 0xFF is no valid type.
        file.write(QByteArray(8, '\xFF'));
    }
}

// A database of some other program where the hive belongs.
void writeForeignDatabase(const QString& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // A non-fatal check, so the connection is closed even when the statement fails.
    EXPECT_EQ(
        sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES ('mine')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

}  // namespace

// A damaged hive file is never written, replaced or mended: every read finds nothing,
// every write fails naming the file, and the file keeps its bytes.
TEST_F(RegistryDurabilityTest, ADamagedHiveIsNamedAndNeverWritten) {
    const struct {
        const char* what;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"not a database", [](const QString& path) { WriteFileBytes(path, "This is no registry.\n"); }},
        {"broken pages",
         [](const QString& path) {
             // The hive is filled by a separate process that has exited by the time the pages are
             // broken, so this process has not opened the file before the damage.
             runWriter({QStringLiteral("write"), kKey, QStringLiteral("a"), QStringLiteral("200")});
             breakPages(path);
         }},
        {"another program's database", writeForeignDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets hives of its own, so no damage carries over; the path is asked for only
        // after they are set up.
        TempHives fresh;
        const QString path = Registry::hivePath(RootKey::CurrentUser);
        // Neither opening a file for writing nor SQLite creates missing folders, so the hive's
        // folder must exist before the damage is done.
        ASSERT_TRUE(QDir().mkpath(fresh.userDir()));
        c.damage(path);
        // Taken after the damage and before the first registry call, so the comparison at the end
        // covers all the calls between.
        const QByteArray before = FileBytes(path);

        EXPECT_FALSE(Registry::hiveDamage(RootKey::CurrentUser).isEmpty());
        const QString message = DamagedHiveMessage(RootKey::CurrentUser);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Файл реестра ") + path + QStringLiteral(" повреждён (")))
            << message.toStdString();
        Registry reg;
        EXPECT_FALSE(reg.openKey(kKey, true));
        EXPECT_FALSE(reg.openKeyReadOnly(QStringLiteral("\\")));
        EXPECT_FALSE(reg.createKey(QStringLiteral("\\New")));
        EXPECT_FALSE(RegistryTransaction(RootKey::CurrentUser).active());
        // Here the write reports the damaged file rather than the usual "Failed to set data for"
        // text, in the same words as DamagedHiveMessage and RefuseDamagedHive.
        EXPECT_EQ(FailureOf([&] { reg.writeString(QStringLiteral("Phone"), QStringLiteral("7")); }), message);
        EXPECT_EQ(FailureOf([] { RefuseDamagedHive(RootKey::CurrentUser); }), message);
        EXPECT_EQ(FileBytes(path), before);
    }
}

// Permissions do not stop root, so these cases run only for an ordinary user.
class UnwritableHiveTest : public RegistryDurabilityTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnwritableHiveTest, ReadsWorkAndWritesFail) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    // The hive has to be filled while it is still writable; the two entries are a0 and a1.
    runWriter({QStringLiteral("write"), kKey, QStringLiteral("a"), QStringLiteral("2")});
    const QString target = QString::fromLatin1(GetParam()) == QStringLiteral("file")
                               ? Registry::hivePath(RootKey::CurrentUser)
                               : hives.userDir();
    // Remembered so that the target is writable again when the temporary hives are cleaned up.
    const auto permissions = QFile::permissions(target);
    // Drops every write permission. The owner's execute bit matters for the folder case, since a
    // folder without it cannot be entered and even reading would fail.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ReadOther);

    Registry reg;
    EXPECT_FALSE(reg.keyExistsWithFullAccess(kKey));
    // Fails though the key exists and creation is not asked for, because openKey wants write
    // access; openKeyReadOnly below opens the same key.
    EXPECT_FALSE(reg.openKey(kKey, false));
    EXPECT_FALSE(reg.createKey(kKey + QStringLiteral("\\New")));
    ASSERT_TRUE(reg.openKeyReadOnly(kKey));
    EXPECT_EQ(reg.readInteger(QStringLiteral("a1")), 1);
    EXPECT_EQ(reg.getKeyNames(), (QStringList{QStringLiteral("a0"), QStringLiteral("a1")}));
    try {
        // The read-only key is open at this point, so it is the missing write access that makes
        // this fail, and the message names the value.
        reg.writeString(QStringLiteral("Phone"), QStringLiteral("7"));
        ADD_FAILURE() << "the write went through";
    } catch (const ZelvanoError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to set data for 'Phone'"));
    }
    QFile::setPermissions(target, permissions);
}

// Runs the test once with the hive file locked and once with its folder, and uses the parameter
// itself as the readable end of each test's name.
INSTANTIATE_TEST_SUITE_P(ReadOnly, UnwritableHiveTest, ::testing::Values("file", "folder"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
