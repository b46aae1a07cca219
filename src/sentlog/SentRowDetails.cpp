// SPDX-License-Identifier: GPL-3.0-or-later
#include "sentlog/SentRowDetails.h"

#include "sentlog/SentLogRows.h"

SentRowDetails DetailsOf(const SentLogRows& rows, qsizetype row) {
    SentRowDetails details;
    const QString stamp = rows.Text(row, SentLogRows::Field::Caption);
    const qsizetype blank = stamp.indexOf(QLatin1Char(' '));
    details.date = blank < 0 ? stamp : stamp.left(blank);
    details.time = blank < 0 ? QString() : stamp.mid(blank + 1);
    if (!rows.HasSubItems(row)) return details;
    const QString crlf = QStringLiteral("\r\n");
    details.recipient =
        rows.Text(row, SentLogRows::Field::Recipient) + crlf + rows.Text(row, SentLogRows::Field::Message) + crlf;
    // A line ends at CR LF, CR or LF, as the box splits its text into lines; the
    // recipient field may hold a LF of its own.
    const QString& text = details.recipient;
    qsizetype next = 0;
    while (text.at(next) != u'\r' && text.at(next) != u'\n') ++next;  // there is a CR LF at least
    next += text.mid(next, 2) == crlf ? 2 : 1;
    details.message = text.mid(next);
    return details;
}
