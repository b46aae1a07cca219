// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OutcomeLine.h"

#include "app/JsonText.h"
#include "platform/EscapeControls.h"

#include <QStringList>

// Turns one outbox row into one line of output. The order of the fields array fixes the text
// columns and, index by index, the JSON keys, so the two arrays must change together.
QByteArray OutcomeLine(const OutboxRow& row, OutcomeFormat format) {
    const QString fields[] = {OutboxStateName(row.state), row.name, row.number, row.reason};
    if (format == OutcomeFormat::Json) {
        const char* const keys[] = {"outcome", "name", "number", "reason"};
        QStringList members;
        // The bound 4 is the length of both arrays.
        for (int i = 0; i < 4; ++i)
            members << QStringLiteral("\"%1\":%2").arg(QLatin1String(keys[i]), JsonString(fields[i]));
        return (QLatin1Char('{') + members.join(QLatin1Char(',')) + QStringLiteral("}\n")).toUtf8();
    }
    QStringList escaped;
    for (const QString& field : fields) escaped << EscapeControls(field);
    return (escaped.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8();
}
