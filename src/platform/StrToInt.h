// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// Text to a signed 32-bit integer by the rules of the platform's run-time library:
// leading blanks, an optional sign, then decimal digits, or hexadecimal digits after
// "$". Anything else, the empty text included, and a value outside 32 bits fail with
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(const QString& text);
