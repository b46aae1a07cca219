// SPDX-License-Identifier: GPL-3.0-or-later
#include "sentlog/OutboxSentLog.h"

#include "sentlog/SentLogFile.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>

namespace {

// How much of the log's end Holds reads.
constexpr qint64 kTailBytes = 64 * 1024;

}  // namespace

OutboxSentLog::OutboxSentLog(QString installDir, const LocaleFormats& formats)
    : installDir_(std::move(installDir)), formats_(formats) {}

QByteArray OutboxSentLog::lineOf(const OutboxRow& row) const {
    return SentLogLine(SentLogTimeStamp(QDateTime::fromMSecsSinceEpoch(row.sentMs), formats_), row.name, row.number,
                       row.text);
}

void OutboxSentLog::Append(const OutboxRow& row) {
    AppendSentLog(installDir_, SentLogTimeStamp(QDateTime::fromMSecsSinceEpoch(row.sentMs), formats_), row.name,
                  row.number, row.text);
}

bool OutboxSentLog::Holds(const OutboxRow& row) {
    QFile file(SentLogPath(installDir_));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 start = std::max<qint64>(0, file.size() - kTailBytes);
    if (!file.seek(start)) return false;
    QByteArray tail = file.readAll();
    // Matched as a whole line: at the start of the file, or after the line before.
    if (start == 0) tail.prepend("\r\n");
    return tail.contains("\r\n" + lineOf(row));
}
