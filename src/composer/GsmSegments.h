// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How a GSM network counts a message: in the GSM 03.38 default alphabet when every
// character is in it (a character of the extension table, such as "{" or "€", takes
// two septets), 160 septets in one SMS and 153 in each part of a longer one; otherwise
// in UCS-2, 70 units in one SMS and 67 in each part (a character beyond the Basic
// Multilingual Plane takes two). A part never ends inside a character.
struct SmsSegments {
    bool ucs2 = false;
    int units = 0;     // septets, or UTF-16 units for UCS-2
    int segments = 0;  // 0 for an empty message
};

SmsSegments CountGsmSegments(const QString& text);

// Whether the character is in the GSM 03.38 default alphabet, and how many septets
// it takes there (1, or 2 for the extension table); 0 when it is not.
int GsmSeptets(char32_t c);
