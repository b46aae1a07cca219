// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/SortKeyCompare.h"

#include <gtest/gtest.h>

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

TEST(SortKeyCompare, OrdersByUnsignedCodePageBytesFoldingOnlyLatinLetters) {
    struct Case {
        QString a;
        QString b;
        int expected;  // -1: a first, 0: equal, 1: b first
    };
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("ABC"), 0},                 // a-z fold to upper case
        {QStringLiteral("alex"), QStringLiteral("Zoe"), -1},               // and then compare as upper case
        {QStringLiteral("_x"), QStringLiteral("ax"), 1},                   // "_" sorts above "A" but below "a"
        {QStringLiteral("Golden Telecom"), QStringLiteral("БиЛайн"), -1},  // Latin before Cyrillic: unsigned bytes
        {QStringLiteral("WellCom"), QStringLiteral("КиевСтар"), -1},
        {QStringLiteral("МТС"), QStringLiteral("Мегафон"), -1},  // Cyrillic is not folded: "Т" < "е"
        {QStringLiteral("иван"), QStringLiteral("Иван"), 1},
        {QStringLiteral("Ёж"), QStringLiteral("Аня"), -1},      // Ё is 0xA8, below А at 0xC0
        {QStringLiteral("7921"), QStringLiteral("79210"), -1},  // a beginning comes first
        {QStringLiteral("79210"), QStringLiteral("7921"), 1},
        {QStringLiteral("7921"), QStringLiteral("7812345"), 1},  // text, not number, order
        {QStringLiteral("€"), QStringLiteral("Ё"), -1},          // € is 0x88
        {QStringLiteral("a😀"), QStringLiteral("A?"), 0},         // outside the code page: "?"
        {QStringLiteral("😀z"), QStringLiteral("?Z"), 0},
        {QString(), QStringLiteral("0"), -1},
        {QString(), QString(), 0},
        {QStringLiteral("Москва"), QStringLiteral("Москва"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.a + QStringLiteral(" vs ") + c.b).toStdString());
        EXPECT_EQ(sign(CompareSortKeys(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(CompareSortKeys(c.b, c.a)), -c.expected);
    }
}
