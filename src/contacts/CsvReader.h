// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contacts/ContactFile.h"

#include <QByteArray>
#include <QString>

// The contacts of a CSV file (RFC 4180): a header line naming the columns (see
// CsvColumns.h), then a contact a row. The separator, comma or semicolon, is the one
// the header line has more of; the text is UTF-8 (with or without a byte order mark)
// when it all reads as UTF-8, else Windows-1251; the description says which:
// "CSV, Windows-1251, разделитель «;»". fileName names the file in errors, which name
// the line too: a header without a name or a phone column, a quote out of place or
// never closed, a record longer than kMaxContactLineBytes.
ContactFileContents ReadCsvBytes(const QByteArray& bytes, const QString& fileName);
