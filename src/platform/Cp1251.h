// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Windows-1251, the code page of every text the program stores or sends.
// Bytes 0x00-0x7F are ASCII; 0x80-0xFF follow the Windows table. The one byte the
// table leaves unassigned, 0x98, maps to U+0098 so that every byte round-trips.
namespace Cp1251 {

// Bytes to text. Never fails.
QString toUnicode(const QByteArray& bytes);

// Text to bytes. A character the code page cannot hold is a ZelvanoError naming it.
QByteArray fromUnicode(const QString& text);

// Text to bytes with "?" for every character the code page cannot hold (one "?" per
// character, also for characters outside the Basic Multilingual Plane).
QByteArray fromUnicodeLossy(const QString& text);

// The text as a Windows-1251 text field shows it: characters the code page cannot
// hold become "?".
QString restrictToCodePage(const QString& text);

// The first character of the text that the code page cannot hold, or -1.
qsizetype firstUnencodable(const QString& text);

}  // namespace Cp1251
