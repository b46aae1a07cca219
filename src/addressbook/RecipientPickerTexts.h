// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

struct Recipient;

// How the recipient fields show several recipients in the place of one.

// "1 адресат", "3 адресата", "5 адресатов", "11 адресатов", "21 адресат": the count
// with the noun in its Russian form.
QString RecipientCountText(int count);

// The first two names and how many more: "Иван, Пётр и ещё 3"; "Иван, Пётр" for two,
// "Иван" for one. Here and in the list a name's control characters (a line break,
// a tab) show as blanks: a name keeps to its line.
QString RecipientNamesText(const QList<Recipient>& recipients);

// The whole list, one recipient a line: "Иван (79001234567)". A list longer than
// maxLines ends in "… и ещё N" on its last line, so that a tooltip of thousands of
// recipients still fits a screen.
QString RecipientListText(const QList<Recipient>& recipients, int maxLines = 100);
