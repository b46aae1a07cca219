// SPDX-License-Identifier: GPL-3.0-or-later
#include "sentlog/SentLogFile.h"

#include "platform/Cp1251.h"
#include "platform/Paths.h"
#include "platform/ZelvanoError.h"
#include "sentlog/SentLogRows.h"

#include <QFile>
#include <QFileInfo>

// Formats, appends and reads back the log of sent messages. A stamp from SentLogTimeStamp goes
// with the other fields into SentLogLine, which joins and encodes them; AppendSentLog writes the
// result to the file SentLogPath names. LoadSentLog opens that same path and leaves the splitting
// into rows to ReadSentLog. Nothing is kept between calls.
QString SentLogPath(const QString& installDir) { return NativePath(installDir + QStringLiteral("\\Data\\Sent.log")); }

QString SentLogTimeStamp(const QDateTime& when, const LocaleFormats& formats) {
    const QTime time = when.time();
    const QString date = formats.ShortDate(when.date());
    // Milliseconds are not looked at: half a second past midnight still gives the date alone, one
    // second past gives date and time.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return date;
    return date + QLatin1Char(' ') + formats.LongTime(time);
}

QByteArray SentLogLine(const QString& timeStamp, const QString& name, const QString& number, const QString& message) {
    // Stamp T, name Ann, number 123 and message Hi give "T%Ann (123)%Hi".
    return Cp1251::fromUnicodeLossy(timeStamp + QLatin1Char('%') + name + QStringLiteral(" (") + number +
                                    QStringLiteral(")%") + message) +
           "\r\n";
}

void AppendSentLog(const QString& installDir, const QString& timeStamp, const QString& name, const QString& number,
                   const QString& message) {
    const QByteArray line = SentLogLine(timeStamp, name, number, message);
    // Appending creates a missing file; one write puts the whole line at the end, also
    // when another copy of the program appends at the same time.
    QFile file(SentLogPath(installDir));
    // Unbuffered, so that a failed write shows in the result checked below and not only when the
    // file closes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw ZelvanoError(QStringLiteral("Cannot open file %1").arg(file.fileName()));
    if (file.write(line) != line.size())
        throw ZelvanoError(QStringLiteral("Cannot write file %1").arg(file.fileName()));
}

QString UnloggedSendMessage(const QString& reason) {
    return QStringLiteral("Сообщение отправлено, но не записано в журнал: ") + reason;
}

void LoadSentLog(const QString& installDir, Dialogs& dialogs, SentLogRows& rows) {
    // Cleared first, so a missing file or a failed open leaves no old rows with the caller.
    rows = SentLogRows();
    QFile file(SentLogPath(installDir));
    // A folder of that name counts as missing too.
    if (!QFileInfo(file).isFile()) {
        dialogs.MessageDlg(QStringLiteral("Не могу найти файл по указанному пути. "), MsgDlgType::Error, MsgDlgBtn::OK,
                           0);
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw ZelvanoError(QStringLiteral("Cannot open file %1").arg(file.fileName()));
    ReadSentLog(file, file.fileName(), rows);
}
