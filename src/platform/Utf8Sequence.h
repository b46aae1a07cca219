// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The length (2 to 4) of the UTF-8 sequence that starts with the byte at `at`, a byte
// of 0x80 or more, with its code point in `cp`; 0 when the bytes there are no
// well-formed sequence (cut, overlong, a surrogate, past U+10FFFF).
int Utf8SequenceAt(const QByteArray& bytes, qsizetype at, char32_t& cp);
