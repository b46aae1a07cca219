// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The address book for other programs: every entry with its number (international
// form where it has one), its operator (X-ZELVANO-OPERATOR, the column "Оператор")
// and its groups' captions (CATEGORIES, the column "Группы"). Importing the file into
// an empty book gives the same book.

enum class ContactExportFormat { VCard, Csv };

// vCard 4.0 (CRLF, folded at 75 octets) or CSV (UTF-8 with a byte order mark, so that
// spreadsheet programs read the Cyrillic right; comma-separated, quoted where needed,
// header "Имя,Телефон,Оператор,Группы", groups joined by ", ").
// Reads the book at one moment.
QByteArray ExportAddressBook(ContactExportFormat format);
