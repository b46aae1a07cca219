// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/SendStamp.h"

// Splits a single clock reading into today's time and tomorrow's date, so midnight cannot fall
// between them.
SendStamp CaptureSendStamp(const QDateTime& now) {
    const QTime time = now.time();
    // addDays carries into month and year: 31 December 2024, 23:59 gives day 1, month 1, year
    // 2025.
    const QDate tomorrow = now.date().addDays(1);
    SendStamp stamp;
    stamp.hour = static_cast<std::uint16_t>(time.hour());
    stamp.minute = static_cast<std::uint16_t>(time.minute());
    stamp.day = static_cast<std::uint16_t>(tomorrow.day());
    stamp.month = static_cast<std::uint16_t>(tomorrow.month());
    stamp.year = static_cast<std::uint16_t>(tomorrow.year());
    return stamp;
}

SendStamp CaptureSendStamp() { return CaptureSendStamp(QDateTime::currentDateTime()); }
