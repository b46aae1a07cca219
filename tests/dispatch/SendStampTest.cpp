// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/SendStamp.h"

#include <gtest/gtest.h>

// Checks that CaptureSendStamp keeps the hour and minute it is given and moves the date one
// calendar day on.
TEST(SendStamp, TakesTheTimeOfNowAndTheDateOfTomorrow) {
    struct Case {
        QDateTime now;
        SendStamp stamp;
    };
    // Seconds are dropped, not rounded: 23:40:59.999 stays 23:40. The day after 28 February is 1
    // March in 2003 but 29 February in the leap year 2004.
    const Case cases[] = {
        {QDateTime(QDate(2003, 12, 31), QTime(23, 40, 59, 999)), {23, 40, 1, 1, 2004}},
        {QDateTime(QDate(2003, 2, 28), QTime(23, 59)), {23, 59, 1, 3, 2003}},
        {QDateTime(QDate(2004, 2, 28), QTime(0, 0)), {0, 0, 29, 2, 2004}},
        {QDateTime(QDate(2002, 11, 14), QTime(9, 5, 30)), {9, 5, 15, 11, 2002}},
    };
    for (const Case& c : cases) {
        const SendStamp s = CaptureSendStamp(c.now);
        EXPECT_EQ(s, c.stamp) << c.now.toString(Qt::ISODate).toStdString() << " -> " << s.hour << ':' << s.minute << ' '
                              << s.day << '.' << s.month << '.' << s.year;
    }
}
