// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contacts/ContactExport.h"

#include <QString>

// The file an export of the address book goes to.

struct ContactExportTarget {
    QString path;
    ContactExportFormat format = ContactExportFormat::VCard;
};

// The format the chosen name's extension says (.vcf, .vcard, .csv; letter case
// ignored); a name without one of those takes the format of the save dialog's filter
// (0: vCard, 1: CSV) and that format's extension.
ContactExportTarget ContactExportTargetOf(const QString& chosenPath, int filter);

// Writes the book in the format to the path whole, or leaves the file there was (or
// none) and fails with a ZelvanoError naming the file and why.
void WriteContactExport(const ContactExportTarget& target);
