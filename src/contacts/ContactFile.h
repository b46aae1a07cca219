// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contacts/ContactCard.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reading a file of contacts: vCard 2.1, 3.0 or 4.0 (several cards a file) or CSV
// (comma or semicolon, UTF-8 with or without a byte order mark, or Windows-1251).

enum class ContactFormat { VCard, Csv };

struct ContactFileContents {
    ContactFormat format = ContactFormat::VCard;
    // What was read, for the user: "vCard 3.0", "CSV, Windows-1251, разделитель «;»".
    QString description;
    QList<ContactCard> cards;
};

// The largest file ReadContactFile takes.
constexpr qint64 kMaxContactFileBytes = 256 * 1024 * 1024;

// Reads the file; the format comes from the content ("BEGIN:VCARD"), else from the
// extension (.vcf, .vcard, .csv). A file that is not what it says (binary, too large,
// an unterminated quote, a card without END, a line longer than the reader takes)
// fails with a ZelvanoError naming the file and the line:
// "<path>, строка N: <why>", or "<path>: <why>" where no line applies.
ContactFileContents ReadContactFile(const QString& path);

// The same for bytes already read; fileName names them in errors and gives the
// extension.
ContactFileContents ReadContactBytes(const QByteArray& bytes, const QString& fileName);
