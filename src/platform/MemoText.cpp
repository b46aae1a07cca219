/*
 * Reads a text box's contents with CR LF line ends.
 */
#include "platform/MemoText.h"

#include <QPlainTextEdit>

QString MemoText(const QPlainTextEdit& memo) {
    return memo.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
