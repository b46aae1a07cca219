// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8Sequence.h"

// Takes the length and the first bits of the code point from the lead byte, adds six bits from
// each following byte, then checks the value against the range for that length. On a result of 0,
// cp may already have been overwritten.
int Utf8SequenceAt(const QByteArray& bytes, qsizetype at, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(bytes.at(at));
    int length = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes.at(at + k));
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below the 0x80 where two-byte sequences begin, so it is refused as
    // overlong.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}
