// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

// A read-only box of plain text that shows a text whole and stays quick however long
// its lines are. A line is laid out in pieces of at most kPieceLength characters, each
// a paragraph of its own, since laying out a line of megabytes as one paragraph takes
// the box half a minute; a piece ends after a blank where one is near. A copy of a
// selection gives the text without those breaks.
class PlainTextView : public QPlainTextEdit {
public:
    static constexpr qsizetype kPieceLength = 4096;

    explicit PlainTextView(QWidget* parent = nullptr);

    // CR LF, CR and LF each make a line break.
    void setText(const QString& text);
    // The text as it was set.
    const QString& text() const { return text_; }

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    QString text_;
};
