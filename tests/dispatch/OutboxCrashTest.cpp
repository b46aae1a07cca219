// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox's sender killed at every moment a recipient's state changes: after the
// restart every recipient is exactly one of sent, failed, queued or uncertain, no
// number is posted twice, and the sent log holds exactly the sent ones, once each.

#include "OutboxLoopback.h"
#include "support/FakeGateway.h"
#include "support/FileBytes.h"
#include "support/PinnedLocaleFormats.h"

#include "dispatch/OutboxSender.h"
#include "sentlog/OutboxSentLog.h"
#include "sentlog/SentLogFile.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kRecipients = 3;
// The points of one recipient the killer stops at: posting, answered, sent, its log
// line, logged.
constexpr int kPointsPerRecipient = 5;

// How many requests for each recipient reached the gateway.
QList<int> RequestsPerRecipient(FakeGateway& gateway) {
    QList<int> counts(kRecipients, 0);
    for (const FakeGateway::Request& request : gateway.requests(0))
        for (int i = 0; i < kRecipients; ++i)
            if (request.bytes.contains("To=" + RecipientNumber(i).toLatin1())) ++counts[i];
    return counts;
}

// How many lines of the sent log name each recipient.
QList<int> LinesPerRecipient(const QString& installDir) {
    const QByteArray log = FileBytes(SentLogPath(installDir));
    QList<int> counts(kRecipients, 0);
    for (int i = 0; i < kRecipients; ++i)
        counts[i] = static_cast<int>(log.count("(" + RecipientNumber(i).toLatin1() + ")%"));
    return counts;
}

QList<OutboxRow> Rows(const Outbox& outbox) {
    QList<OutboxRow> rows;
    outbox.ForEach(
        {OutboxState::Queued, OutboxState::Posting, OutboxState::Sent, OutboxState::Failed, OutboxState::Uncertain},
        [&](const OutboxRow& row) {
            rows.append(row);
            return true;
        });
    return rows;
}

// What the gateway and the log say agrees with the rows: a sent row was posted once
// and logged once; an uncertain one posted at most once and never logged; a queued or
// failed one neither posted (the gateway answers every request) nor logged.
void ExpectAgreement(const QList<OutboxRow>& rows, const QList<int>& requests, const QList<int>& lines) {
    ASSERT_EQ(rows.size(), kRecipients);
    for (int i = 0; i < kRecipients; ++i) {
        const OutboxRow& row = rows[i];
        SCOPED_TRACE(row.number.toStdString() + " " + OutboxStateName(row.state).toStdString());
        EXPECT_NE(row.state, OutboxState::Posting);
        EXPECT_LE(requests[i], 1);
        EXPECT_EQ(lines[i], row.state == OutboxState::Sent ? 1 : 0);
        if (row.state == OutboxState::Sent) {
            EXPECT_EQ(requests[i], 1);
        }
        if (row.state == OutboxState::Queued || row.state == OutboxState::Failed) {
            EXPECT_EQ(requests[i], 0);
        }
    }
}

}  // namespace

TEST(OutboxCrash, AKillAtAnyStateChangeLosesNothingAndPostsNothingTwice) {
    int kills = 0;
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE("killed at point " + std::to_string(killAt));
        QTemporaryDir install;
        ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("Data")));
        FakeGateway gateway;
        QProcess killer;
        killer.start(QStringLiteral(ZELVANO_OUTBOX_KILLER), {install.path(), QString::number(gateway.port()),
                                                             QString::number(killAt), QString::number(kRecipients)});
        ASSERT_TRUE(killer.waitForFinished(60000));
        const bool killed = killer.exitStatus() == QProcess::CrashExit;
        if (!killed) {
            ASSERT_EQ(killer.exitCode(), 0) << killer.readAllStandardError().toStdString();
        }

        // The restart: the dead sender's lock is taken over, its post in flight becomes
        // uncertain, and a line it wrote without telling the outbox is not written again.
        Outbox outbox(Outbox::PathIn(install.path()));
        PinnedLocaleFormats formats;
        OutboxSentLog log(install.path(), formats);
        {
            OutboxSendLock lock(outbox);
            outbox.RecoverInterrupted();
            ReconcileOutboxLog(outbox, log);
            ExpectAgreement(Rows(outbox), RequestsPerRecipient(gateway), LinesPerRecipient(install.path()));

            // The queued rest goes out; the uncertain ones stay as they are.
            OutboxSender::Settings settings;
            settings.post = LoopbackGatewayPost(gateway.port());
            settings.log = &log;
            OutboxSender(outbox, std::move(settings)).Run();
        }
        const QList<OutboxRow> rows = Rows(outbox);
        ExpectAgreement(rows, RequestsPerRecipient(gateway), LinesPerRecipient(install.path()));
        for (const OutboxRow& row : rows)
            EXPECT_TRUE(row.state == OutboxState::Sent || row.state == OutboxState::Uncertain);
        if (!killed) break;
        ++kills;
    }
    EXPECT_EQ(kills, kRecipients * kPointsPerRecipient);
}
