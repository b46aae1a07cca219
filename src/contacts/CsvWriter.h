// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

// Appends one record of an RFC 4180 CSV file as UTF-8: the fields separated by
// commas, each quoted (its quotes doubled) when it holds a comma, a quote or a line
// break, the record ending in CRLF.
void AppendCsvRecord(QByteArray& out, const QStringList& fields);
