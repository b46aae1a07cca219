// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <cstdint>

// The clock of one send, taken once at its start: the hour and minute of now and the
// date of tomorrow, which is what the gateways' delivery fields expect.
struct SendStamp {
    std::uint16_t hour = 0;     // 0-23
    std::uint16_t minute = 0;   // 0-59
    std::uint16_t day = 1;      // 1-31, of tomorrow
    std::uint16_t month = 1;    // 1-12, of tomorrow
    std::uint16_t year = 2000;  // four digits, of tomorrow

    bool operator==(const SendStamp&) const = default;
};

// From a local date and time.
SendStamp CaptureSendStamp(const QDateTime& now);
// From the local clock.
SendStamp CaptureSendStamp();
