// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// How an imported contact's name becomes the names of address book entries.

// The entry name of a contact's name: blanks (line breaks and tabs among them) run
// together into one space and are cut at either end, a backslash (which would make
// the name a path of keys) becomes "/", and a character Windows-1251 cannot hold
// becomes "?", as the program's text fields show it. Empty when nothing is left.
// Cut to the longest name an entry may have.
QString EntryNameOfContact(const QString& contactName);

// The word that tells apart the numbers of one contact, by the number's types:
// "раб." (work), "дом." (home), "моб." (cell), else "тел.".
QString PhoneTypeSuffix(const QStringList& types);

// "name (suffix)", the name shortened (and its end's blanks dropped) where the whole
// would be longer than an entry name may be.
QString NameWithSuffix(const QString& name, const QString& suffix);
