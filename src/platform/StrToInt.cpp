// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StrToInt.h"

#include "platform/ZelvanoError.h"

namespace {

// Reads the number in one pass from left to right: blanks, sign, an optional "$", then digits
// gathered in a 64-bit magnitude that is held to the limit for its base and sign. The sign is
// applied last. Failures leave through failInvalidInteger, which quotes the whole text and does
// not return.
[[noreturn]] void failInvalidInteger(const QString& text) {
    throw ZelvanoError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    // In base 10 the letters are refused here, as "a" is already 10.
    return v < base ? v : -1;
}

}  // namespace

std::int32_t StrToInt(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' ')) ++i;

    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    }
    // Without this a lone "-" or "$" would skip the digit loop and read as 0.
    if (i == n) failInvalidInteger(text);

    // Decimal values must fit the signed range; hexadecimal ones may use all 32 bits
    // and then read as the two's complement.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text.at(i), base);
        if (d < 0) failInvalidInteger(text);
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Checked after each digit, so the next multiplication starts from at most 32 bits and
        // cannot overflow, however long the text.
        if (magnitude > limit) failInvalidInteger(text);
    }
    // "-2147483648" has the magnitude 0x80000000, whose negation keeps the same low 32 bits; "-$1"
    // gives 0xFFFFFFFF, which reads as -1.
    const auto bits = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
    return static_cast<std::int32_t>(bits);
}
