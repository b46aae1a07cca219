// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a regular file of at most maxBytes, read without waiting: a pipe or a
// device (/dev/zero, a FIFO nobody writes to) is refused before a byte is read, not
// read for ever. A folder, a pipe, a device, a link that leads nowhere or in a circle,
// a bigger file or one that cannot be opened is a ZelvanoError saying why in a few
// words, without the path, which the caller names.
QByteArray ReadSmallFile(const QString& path, qint64 maxBytes);

// What a failed call on the path says (an errno value), in the user's words, for a
// file or a folder; a path that is a link is said to be one.
QString FileErrorText(const QString& path, int error);

// "256 КБ", "1 МБ".
QString FileSizeText(qint64 bytes);
