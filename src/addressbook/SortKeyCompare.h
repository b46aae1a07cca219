// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How the address book list orders its rows when the user clicks a column header:
// by the Windows-1251 codes of the texts, read as unsigned bytes, with only the Latin
// letters a to z folded to upper case. So Latin names come before Cyrillic ones, and
// an upper-case Cyrillic letter before every lower-case one ("МТС" before "Мегафон");
// a text that is the beginning of another comes first. Characters outside the code
// page count as "?".
//
// Negative, zero or positive as a sorts before, with or after b.
int CompareSortKeys(const QString& a, const QString& b);
