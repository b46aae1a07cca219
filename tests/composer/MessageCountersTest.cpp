// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/MessageCounters.h"

#include <gtest/gtest.h>

// The program's count is the box as typed; a gateway's that counts as the network does
// is the message it would send: trimmed, every line break one LF, in septets or UCS-2.
TEST(MessageCounters, EachWayCountsWhatItShould) {
    const QString latin160 = QString(160, QLatin1Char('a'));
    const struct {
        QString box;
        SegmentCounting counting;
        int length;
        int sms;
    } cases[] = {
        {QString(), SegmentCounting::Program, 0, 0},
        {QString(), SegmentCounting::Gsm, 0, 0},
        {latin160, SegmentCounting::Program, 160, 2},  // the program counts 160 as two
        {latin160, SegmentCounting::Gsm, 160, 1},
        {QStringLiteral("{x}"), SegmentCounting::Program, 3, 1},
        {QStringLiteral("{x}"), SegmentCounting::Gsm, 5, 1},
        {QStringLiteral("  hi\r\nthere \r\n"), SegmentCounting::Program, 14, 1},
        {QStringLiteral("  hi\r\nthere \r\n"), SegmentCounting::Gsm, 8, 1},
        {QString(71, QChar(0x0416)), SegmentCounting::Program, 71, 1},
        {QString(71, QChar(0x0416)), SegmentCounting::Gsm, 71, 2},
    };
    for (const auto& c : cases) {
        const MessageCounters counted = CountMessage(c.box, c.counting);
        EXPECT_EQ(counted.length, c.length) << c.box.toStdString();
        EXPECT_EQ(counted.sms, c.sms) << c.box.toStdString();
    }
}

// Several recipients: each counted as its gateway counts, the text saying "one × how
// many" only where that is the whole.
TEST(MessageCounters, SeveralRecipientsMultiplyTheMessage) {
    const QString latin160 = QString(160, QLatin1Char('a'));
    using W = SegmentCounting;
    const struct {
        QList<SegmentCounting> ways;
        int length;
        int sms;
        QString text;
    } cases[] = {
        {{W::Program}, 160, 2, QStringLiteral("2")},
        {{W::Program, W::Program, W::Program}, 160, 2, QStringLiteral("2 × 3 = 6")},
        {{W::Gsm, W::Gsm}, 160, 1, QStringLiteral("1 × 2 = 2")},
        {{W::Gsm, W::Program, W::Program}, 160, 1, QStringLiteral("5")},  // 1 + 2 + 2
    };
    for (const auto& c : cases) {
        const MessageCounters counted = CountMessageToEach(latin160, c.ways);
        EXPECT_EQ(counted.length, c.length) << c.text.toStdString();
        EXPECT_EQ(counted.sms, c.sms) << c.text.toStdString();
        EXPECT_EQ(SmsCountText(counted), c.text);
    }
    EXPECT_EQ(SmsCountText(CountMessage(latin160, W::Program)), QStringLiteral("2"));
}
