// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Texts compared the way the user's locale orders them, with letter case ignored
// (the locale is QLocale(), the program's default, which is the system's unless the
// program sets another). The address book sorts its names and finds a name among
// them with this comparison.

// Negative, zero or positive as a sorts before, with or after b.
int CompareTextIgnoringCase(const QString& a, const QString& b);
bool SameTextIgnoringCase(const QString& a, const QString& b);

// The index of the first of texts that is the same as text, or -1.
qsizetype IndexOfTextIgnoringCase(const QStringList& texts, const QString& text);

// The indexes of texts in sorted order; texts that compare equal keep their order.
QList<qsizetype> SortOrderIgnoringCase(const QStringList& texts);
