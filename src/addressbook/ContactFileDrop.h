// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QMimeData;

// What a drop on the address book list may carry to be imported: one local file
// whose name ends in .vcf, .vcard or .csv (letter case ignored). Gives its path, or
// an empty text for anything else (several files, a web address, text).
QString ContactFileDropped(const QMimeData* data);
