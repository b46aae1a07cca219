// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PlainTextView.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>

#include <algorithm>

namespace {

// The user state of a paragraph that goes on with the line of the one before it.
constexpr int kContinuesLine = 1;
// How far back from the piece's end a blank is looked for.
constexpr qsizetype kBlankReach = 256;

}  // namespace

// Read-only still lets the user select and copy, which createMimeDataFromSelection relies on.
PlainTextView::PlainTextView(QWidget* parent) : QPlainTextEdit(parent) { setReadOnly(true); }

void PlainTextView::setText(const QString& text) {
    text_ = text;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList paragraphs;
    QList<bool> continues;
    for (const QString& line : text.split(lineBreak)) {
        qsizetype start = 0;
        // The body runs once even for an empty line, which so gives one empty paragraph and one
        // flag.
        do {
            qsizetype end = std::min(line.size(), start + kPieceLength);
            if (end < line.size()) {
                // A line of 5000 characters with its last near blank at 4000 gives a piece of
                // 4001, blank included, and the next starts at 4001. A blank before 3840 is too
                // far back, so the cut falls at 4096.
                const qsizetype blank = line.lastIndexOf(QLatin1Char(' '), end - 1);
                if (blank >= end - kBlankReach && blank > start) end = blank + 1;
            }
            paragraphs.append(line.mid(start, end - start));
            continues.append(start > 0);
            start = end;
        } while (start < line.size());
    }
    setPlainText(paragraphs.join(QLatin1Char('\n')));
    // The states are set after setPlainText, since that call replaces the document's blocks.
    QTextBlock block = document()->firstBlock();
    for (const bool goesOn : continues) {
        if (goesOn) block.setUserState(kContinuesLine);
        block = block.next();
    }
}

QMimeData* PlainTextView::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    QString copied;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        // The block where the selection starts adds no break, even when it starts at the block's
        // first character.
        if (block.position() > from && block.userState() != kContinuesLine) copied += QLatin1Char('\n');
        const int start = std::max(from - block.position(), 0);
        // A block's length counts its separator, which is not part of its text.
        const int end = std::min(to - block.position(), block.length() - 1);
        copied += block.text().mid(start, end - start);
    }
    auto* data = new QMimeData;
    data->setText(copied);
    return data;
}
