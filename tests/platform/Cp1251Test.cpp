// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

#include <gtest/gtest.h>

// Checks the conversion between Windows-1251 bytes and Unicode text in both directions, and the
// two ways of treating characters the code page lacks. fromUnicode throws, while
// restrictToCodePage puts question marks in their place.
TEST(Cp1251, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = Cp1251::toUnicode(all);
    // One UTF-16 unit per byte, including 0x98, to which the Windows table gives no character.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1251::fromUnicode(text), all);
}

TEST(Cp1251, MapsTheWindowsTable) {
    struct Case {
        char16_t unicode;
        unsigned char byte;
    };
    const Case cases[] = {
        {u'А', 0xC0}, {u'я', 0xFF},      {u'Ё', 0xA8}, {u'ё', 0xB8}, {u'№', 0xB9}, {u'«', 0xAB},
        {u'»', 0xBB}, {u'—', 0x97},      {u'–', 0x96}, {u'€', 0x88}, {u'Ђ', 0x80}, {u'ї', 0xBF},
        {u'Ґ', 0xA5}, {u'\u00A0', 0xA0}, {u'™', 0x99}, {u'…', 0x85},
    };
    for (const Case& c : cases) {
        const QString s(QChar(c.unicode));
        EXPECT_EQ(Cp1251::fromUnicode(s), QByteArray(1, static_cast<char>(c.byte))) << int(c.unicode);
        EXPECT_EQ(Cp1251::toUnicode(QByteArray(1, static_cast<char>(c.byte))), s);
    }
}

// The message shows the character itself and its code point, so it can be found in a longer text.
TEST(Cp1251, RefusesWhatItCannotHoldAndNamesIt) {
    try {
        Cp1251::fromUnicode(QStringLiteral("Привет ☺"));
        FAIL() << "no error";
    } catch (const ZelvanoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("«☺»"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("U+263A"))) << e.what();
    }
    EXPECT_THROW(Cp1251::fromUnicode(QStringLiteral("ü")), ZelvanoError);
}

TEST(Cp1251, TextFieldsShowAQuestionMarkPerCharacter) {
    // The emoji is two UTF-16 units but one character.
    EXPECT_EQ(Cp1251::restrictToCodePage(QStringLiteral("a😀bü")), QStringLiteral("a?b?"));
    EXPECT_EQ(Cp1251::restrictToCodePage(QStringLiteral("Ёлка")), QStringLiteral("Ёлка"));
    // The result is an index in UTF-16 units, here that of the emoji's first half; -1 means that
    // the whole text fits.
    EXPECT_EQ(Cp1251::firstUnencodable(QStringLiteral("ab😀")), 2);
    EXPECT_EQ(Cp1251::firstUnencodable(QStringLiteral("ab")), -1);
}
