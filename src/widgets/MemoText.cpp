// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/MemoText.h"

#include <QPlainTextEdit>

QString MemoText(const QPlainTextEdit& memo) {
    // The raw text keeps what the box holds (a no-break space stays one); its breaks
    // between paragraphs and inside them become CR LF.
    QString text = memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}
