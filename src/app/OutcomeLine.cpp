// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OutcomeLine.h"

#include "platform/EscapeControls.h"

#include <QStringList>

namespace {

// A JSON string whose control and bidi characters are all escaped, so that the line
// shows as it is on a terminal and reads back the same.
QString jsonString(const QString& text) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + c;
        else if (IsControlOrBidi(c))
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

}  // namespace

QByteArray OutcomeLine(const OutboxRow& row, OutcomeFormat format) {
    const QString fields[] = {OutboxStateName(row.state), row.name, row.number, row.reason};
    if (format == OutcomeFormat::Json) {
        const char* const keys[] = {"outcome", "name", "number", "reason"};
        QStringList members;
        for (int i = 0; i < 4; ++i)
            members << QStringLiteral("\"%1\":%2").arg(QLatin1String(keys[i]), jsonString(fields[i]));
        return (QLatin1Char('{') + members.join(QLatin1Char(',')) + QStringLiteral("}\n")).toUtf8();
    }
    QStringList escaped;
    for (const QString& field : fields) escaped << EscapeControls(field);
    return (escaped.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8();
}
