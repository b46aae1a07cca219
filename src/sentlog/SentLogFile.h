// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"
#include "platform/LocaleFormats.h"

#include <QDateTime>
#include <QString>

class SentLogRows;

// The sent log: the text file install directory + "\Data\Sent.log", Windows-1251, one
// line per message sent, each ended by CR LF:
//   time stamp % name (number) % message
// Nothing in a field is escaped; a reader counts only the first two "%" of a line.

// The log's path in the platform's own form.
QString SentLogPath(const QString& installDir);

// The local date and time as the log writes them: the user's short date, a blank and
// the long time; at exactly 00:00:00 the date alone.
QString SentLogTimeStamp(const QDateTime& when, const LocaleFormats& formats);

// One line as the log holds it, its CR LF included.
QByteArray SentLogLine(const QString& timeStamp, const QString& name, const QString& number, const QString& message);

// Appends one line, creating the file when it is missing (the folder "Data" is not
// created). A character the code page cannot hold (a time format's "μ", a name's
// "年") is written as "?", as the platform's own conversion writes it, so that a
// message sent is always logged. A failure to open or write the file raises "Cannot
// open file %s" or "Cannot write file %s" with the native path.
void AppendSentLog(const QString& installDir, const QString& timeStamp, const QString& name, const QString& number,
                   const QString& message);

// What the user is told when a message went out but its log line could not be
// written: "Сообщение отправлено, но не записано в журнал: " and the reason.
QString UnloggedSendMessage(const QString& reason);

// Replaces the rows with those of the log. A missing log shows the error dialog "Не могу
// найти файл по указанному пути. " and leaves no rows; a log that cannot be opened or
// read raises, with the rows read before the failure kept.
void LoadSentLog(const QString& installDir, Dialogs& dialogs, SentLogRows& rows);
