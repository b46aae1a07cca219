// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contacts/ContactFile.h"

#include <QByteArray>
#include <QString>

// The cards of a vCard file (2.1, 3.0 or 4.0, several a file). fileName names the
// file in errors, which name the line too: a card without END:VCARD, text outside a
// card, a line longer than kMaxContactLineBytes, a version or character set the
// reader does not know.
ContactFileContents ReadVCardBytes(const QByteArray& bytes, const QString& fileName);
