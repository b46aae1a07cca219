// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/CsvWriter.h"

namespace {

// Writes a list of fields as one comma-separated record, looking through each field for characters
// that would split it and quoting only the fields that hold one.
bool needsQuotes(const QString& field) {
    for (const QChar c : field)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    return false;
}

}  // namespace

void AppendCsvRecord(QByteArray& out, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) out.append(',');
        const QString& field = fields[i];
        if (needsQuotes(field)) {
            QString quoted = field;
            // Doubled before the outer quotes are added: 5" дюймов is written as "5"" дюймов".
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            out.append('"');
            out.append(quoted.toUtf8());
            out.append('"');
        } else {
            out.append(field.toUtf8());
        }
    }
    out.append("\r\n");
}
