// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/GsmSegments.h"

#include <gtest/gtest.h>

namespace {

QString times(const QString& piece, int count) { return piece.repeated(count); }

}  // namespace

TEST(GsmSegments, CountsAsTheNetworkDoes) {
    const QString a = QStringLiteral("a");
    const QString brace = QStringLiteral("{");
    const QString zhe = QStringLiteral("Ж");
    const QString smile = QStringLiteral("🙂");
    const struct {
        QString text;
        bool ucs2;
        int units;
        int segments;
    } cases[] = {
        {QString(), false, 0, 0},
        {times(a, 160), false, 160, 1},
        {times(a, 161), false, 161, 2},
        {times(a, 306), false, 306, 2},
        {times(a, 307), false, 307, 3},
        {QStringLiteral("@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ!\"#¤%&'()*+,-./:;<=>?¡ÄÖÑÜ§¿äöñüà"), false, 64, 1},
        // The extension table: two septets each.
        {QStringLiteral("^{}\\[~]|€\f"), false, 20, 1},
        {times(brace, 80), false, 160, 1},
        {times(brace, 81), false, 162, 2},
        // A part of 153 never ends between the escape and its character.
        {times(a, 152) + brace + times(a, 8), false, 162, 2},
        {times(a, 151) + brace + times(a, 153), false, 306, 2},
        {times(a, 152) + brace + times(a, 152), false, 306, 3},
        // Any other character makes the whole message UCS-2.
        {times(a, 159) + zhe, true, 160, 3},
        {times(zhe, 70), true, 70, 1},
        {times(zhe, 71), true, 71, 2},
        {times(zhe, 134), true, 134, 2},
        {times(zhe, 135), true, 135, 3},
        {QStringLiteral("ç"), true, 1, 1},  // only the capital Ç is in the alphabet
        {QStringLiteral("`"), true, 1, 1},
        // A character beyond the BMP takes two units, never split between parts.
        {times(smile, 35), true, 70, 1},
        {times(zhe, 65) + smile, true, 67, 1},
        {times(zhe, 66) + smile + times(zhe, 4), true, 72, 2},
        {times(zhe, 66) + smile + times(zhe, 66), true, 134, 3},
    };
    for (const auto& c : cases) {
        const SmsSegments counted = CountGsmSegments(c.text);
        EXPECT_EQ(counted.ucs2, c.ucs2) << c.text.left(20).toStdString() << " (" << c.text.size() << ")";
        EXPECT_EQ(counted.units, c.units) << c.text.left(20).toStdString() << " (" << c.text.size() << ")";
        EXPECT_EQ(counted.segments, c.segments) << c.text.left(20).toStdString() << " (" << c.text.size() << ")";
    }
}
