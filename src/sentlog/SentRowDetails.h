#pragma once

#include <QString>

class SentLogRows;

// What the detail fields of the sent messages page show for a row of the log.
// A field of the log shows at most kFieldLength characters, the system edit control's
// default limit: only an edit of the file by hand makes a longer one, and laying out a
// line of megabytes would stall the window for minutes.
struct SentRowDetails {
    static constexpr qsizetype kFieldLength = 32767;

    QString date;       // the time stamp up to its first blank, or the whole stamp
    QString time;       // the time stamp after its first blank, or empty
    QString recipient;  // the sub-items, each followed by CR LF; empty without sub-items
    QString message;    // the same text without its first line
};

SentRowDetails DetailsOf(const SentLogRows& rows, qsizetype row);
