// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

// The rows the sent log makes, one for every line that holds a "%", in file order.
// A line ends at CR (a LF right after it belongs to the line end); a LF without a CR
// before it is part of the line; Ctrl+Z ends the text. The first "%" of a line ends
// the row's caption (the time stamp); the second ends the first sub-item (the
// recipient) and begins the second (the message); a row whose line has one "%" has no
// sub-items. Only the bytes and where each row lies are kept; the texts are made when
// asked for, so that a large log takes little more memory than its size.
class SentLogRows {
public:
    enum class Field { Caption, Recipient, Message };

    SentLogRows() = default;
    // Rows of a log's bytes. With complete false the bytes stop short of the file's end,
    // and a last line without its line end is left out.
    SentLogRows(QByteArray bytes, bool complete);

    qsizetype size() const { return static_cast<qsizetype>(lines_.size()); }
    bool HasSubItems(qsizetype row) const;
    // The field's text; at most maxLength characters of it when maxLength is not -1.
    QString Text(qsizetype row, Field field, qsizetype maxLength = -1) const;

private:
    struct Line {
        qsizetype begin;
        qsizetype end;
    };
    struct Span {
        qsizetype begin;
        qsizetype end;
    };
    Span spanOf(qsizetype row, Field field) const;

    QByteArray bytes_;
    std::vector<Line> lines_;
};

// Reads the whole device into rows. A failure to read raises "Cannot read file %s"
// with the path given, and leaves rows holding the lines read before it.
void ReadSentLog(QIODevice& device, const QString& path, SentLogRows& rows);
