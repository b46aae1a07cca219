// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the vCard and CSV readers share: how they fail, how long a line may be, and
// how they make text of the bytes a file holds.

// The longest line (after unfolding) or CSV record a contact file may hold: far more
// than any contact needs, and a bound on what one broken quote can swallow.
constexpr qsizetype kMaxContactLineBytes = 1024 * 1024;

// Where the line that begins at `from` ends (its line break left out), with where the
// next one begins in *next. A line ends at LF, at CR LF, or at a CR alone, as old Mac
// programs end them (and as the CSV library takes a CR).
qsizetype LineEnd(const QByteArray& bytes, qsizetype from, qsizetype* next);

// Fails with "<fileName>, строка N: <why>", or "<fileName>: <why>" when line is 0.
[[noreturn]] void FailInContactFile(const QString& fileName, int line, const QString& why);

// Whether the bytes are UTF-8 through and through (plain ASCII is).
bool IsUtf8(const QByteArray& bytes);

// Text of bytes in no declared character set: UTF-8 when they are, else
// Windows-1251, the code page of Russian phones and programs of their time. was1251
// says which.
QString Utf8Or1251(const QByteArray& bytes, bool* was1251);

// Text of bytes in a named character set ("UTF-8", "windows-1251", "KOI8-R", …, letter
// case ignored); nothing when the name is of no set the program knows.
std::optional<QString> DecodeCharset(const QByteArray& bytes, const QString& charset);

// A name, a number or a group on one line: control characters (line breaks among
// them) become blanks, runs of blanks one, none at either end.
QString OneLine(const QString& text);

// The items that are not empty, each once, in the order they first come.
QStringList Distinct(const QStringList& items);

// Quoted-printable decoded: "=XX" is the byte XX, "=" at a line's end joins the next
// line; a "=" without two hex digits after it stays as it is.
QByteArray DecodeQuotedPrintable(const QByteArray& bytes);
