// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/Outbox.h"
#include "dispatch/OutboxSender.h"
#include "platform/Cp1251.h"
#include "sentlog/OutboxSentLog.h"
#include "sentlog/SentLogFile.h"
#include "support/FileBytes.h"
#include "support/PinnedLocaleFormats.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Installation {
    Installation() { EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data"))); }
    QString log() const { return Cp1251::toUnicode(FileBytes(SentLogPath(dir.path()))); }

    QTemporaryDir dir;
    PinnedLocaleFormats formats;
    OutboxSentLog sentLog{dir.path(), formats};
};

qint64 At(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute, second)).toMSecsSinceEpoch();
}

}  // namespace

// A sent row's line is the one a single send to its recipient writes, stamped with
// the time the row was marked sent.
TEST(OutboxSentLog, WritesTheLineASingleSendWrites) {
    Installation install;
    OutboxRow row;
    row.name = QStringLiteral("Иван");
    row.number = QStringLiteral("79210000001");
    row.text = QStringLiteral("Привет\r\nвсем");
    row.sentMs = At(9, 5, 7);
    install.sentLog.Append(row);

    QTemporaryDir single;
    ASSERT_TRUE(QDir(single.path()).mkpath(QStringLiteral("Data")));
    AppendSentLog(single.path(), QStringLiteral("14.12.2026 09:05:07"), row.name, row.number, row.text);
    EXPECT_EQ(FileBytes(SentLogPath(install.dir.path())), FileBytes(SentLogPath(single.path())));
    EXPECT_TRUE(install.sentLog.Holds(row));
}

// The log is put right at start: each sent row whose line the outbox does not know
// to be written gets it, unless the log's end already holds it; each line once.
TEST(OutboxSentLog, ReconcilingWritesEachMissingLineOnce) {
    Installation install;
    Outbox outbox(Outbox::PathIn(install.dir.path()));
    outbox.Enqueue({{QStringLiteral("Иван"), QStringLiteral("79210000001"), 1},
                    {QStringLiteral("Пётр"), QStringLiteral("79210000002"), 1},
                    {QStringLiteral("Анна"), QStringLiteral("79210000003"), 1}},
                   QStringLiteral("Привет"), true);
    int minute = 0;
    outbox.ForEach({OutboxState::Queued}, [&](const OutboxRow& row) {
        outbox.MarkPosting(row.id, 0);
        outbox.MarkSent(row.id, At(10, ++minute, 0));
        return true;
    });
    // The first was logged and known to be; the second written as the program stopped.
    install.sentLog.Append(*outbox.Row(1));
    outbox.MarkLogged(1);
    install.sentLog.Append(*outbox.Row(2));
    const QString before = install.log();

    ReconcileOutboxLog(outbox, install.sentLog);
    ReconcileOutboxLog(outbox, install.sentLog);

    EXPECT_EQ(install.log(), before + QStringLiteral("14.12.2026 10:03:00%Анна (79210000003)%Привет\r\n"));
    EXPECT_EQ(install.log().count(QStringLiteral("(7921")), 3);
    outbox.ForEach({OutboxState::Sent}, [](const OutboxRow& row) {
        EXPECT_TRUE(row.logged) << row.id;
        return true;
    });
}
