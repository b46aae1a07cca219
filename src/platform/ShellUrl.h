// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// The address the desktop's URL opener is given for a target text of the program.
// The program writes its targets as the Windows shell takes them: plain text with raw
// Cyrillic, blanks and line breaks, and a few escapes of its own ("%0D%0A", "%20").
// Here every character an address cannot hold as it stands is percent-encoded as
// UTF-8, which mail programs and browsers read; an escape already in the text stays as
// it is, and a "%" that starts no escape becomes "%25". In a "mailto:" letter a "#" is
// encoded too: a letter has no fragment, and the mail program would drop what follows.
QUrl ShellUrl(const QString& target);
