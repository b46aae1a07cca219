// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/SendCommandLine.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The file of --recipients: UTF-8, one recipient a line, either an address book
// entry's name, or a number, a tab and its gateway (an operator code from 1 to 14, or
// the id or name of a user's gateway). Blanks at the ends of a line and of each field
// are dropped; a line that is blank or begins with "#" says nothing.

// The most a file may hold; more is refused rather than read without end (a device).
constexpr qsizetype kRecipientsFileLimit = 16 * 1024 * 1024;

// The bytes of the file, or of standard input for "-". One that cannot be read or is
// longer than kRecipientsFileLimit is a ZelvanoError naming it.
QByteArray ReadRecipientsFile(const QString& path);

// The recipients the lines name, each with its origin "FILE:LINE". A line that is no
// recipient is a ZelvanoError "FILE:LINE: why", and nothing of the file is taken.
QList<RecipientArgument> ParseRecipientsFile(const QByteArray& bytes, const QString& fileName);
