// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/FormEncode.h"
#include "platform/ZelvanoError.h"

#include <gtest/gtest.h>

// Pins how FormEncode writes message text as a form value: each character becomes one Windows-1251
// byte, Latin letters and digits stay, a space becomes +, and the other bytes become % with two
// upper-case hex digits.
TEST(FormEncode, EncodesEveryByteButBlanksDigitsAndLatinLetters) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // The marks - _ . * are escaped too, although the usual web form encoding leaves them alone.
    const Case cases[] = {
        {"Буду в 7.", "%C1%F3%E4%F3+%E2+7%2E"},
        {"a", "a"},
        {"", ""},
        {"AZaz09", "AZaz09"},
        {"-_.*~!", "%2D%5F%2E%2A%7E%21"},
        {"a&b=c+d%", "a%26b%3Dc%2Bd%25"},
        {"\r\n\t", "%0D%0A%09"},
        {"Ёё№", "%A8%B8%B9"},
        {"Привет, мир!", "%CF%F0%E8%E2%E5%F2%2C+%EC%E8%F0%21"},
        {"я ", "%FF+"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormEncode(QString::fromUtf8(c.text)), QLatin1String(c.encoded)) << c.text;
}

TEST(FormEncode, WritesTheControlCharactersAndTheUpperHalfAsTwoUpperCaseDigits) {
    EXPECT_EQ(FormEncode(QString(QChar(0x01))), QLatin1String("%01"));
    EXPECT_EQ(FormEncode(QString(QChar(0x7F))), QLatin1String("%7F"));
    // The euro sign is the single byte 0x88 in Windows-1251; UTF-8 would give three.
    EXPECT_EQ(FormEncode(QStringLiteral("€")), QLatin1String("%88"));
}

TEST(FormEncode, RefusesACharacterWindows1251CannotHoldAndNamesIt) {
    try {
        FormEncode(QStringLiteral("Привет ☺"));
        // Reached only when nothing was thrown, so a silent replacement character cannot pass.
        FAIL() << "encoded";
    } catch (const ZelvanoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("☺"))) << e.what();
    }
}
