// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The pieces of a vCard as RFC 6350 writes them.

// A text value with its backslashes, commas, semicolons and line breaks escaped
// ("\\", "\,", "\;", "\n"), so that no reader takes one for a separator.
QString VCardText(const QString& text);

// Appends one content line ("NAME;PARAM=x:value") as UTF-8, folded so that no line is
// longer than 75 octets (a continuation line begins with a space) and no character's
// bytes are split between two lines, each line ending in CRLF.
void AppendVCardLine(QByteArray& out, const QString& line);
