// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class SentLogRows;

// What the detail fields of the sent messages page show for a row of the log: every
// field whole, however long.
struct SentRowDetails {
    QString date;       // the time stamp up to its first blank, or the whole stamp
    QString time;       // the time stamp after its first blank, or empty
    QString recipient;  // the sub-items, each followed by CR LF; empty without sub-items
    QString message;    // the same text without its first line
};

SentRowDetails DetailsOf(const SentLogRows& rows, qsizetype row);
