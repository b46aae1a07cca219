// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XkbGroups.h"

#include <gtest/gtest.h>

TEST(XkbGroups, TheRussianGroupIsFoundAmongTheSymbols) {
    struct Case {
        const char* symbols;
        std::optional<int> group;
    };
    // Results count from zero while the symbols count from one: "ru:2" gives 1, "ru" without a
    // number gives 0, and "ru:4" gives 3. A variant in brackets does not matter, and both "+" and
    // "|" separate the parts.
    const Case cases[] = {
        {"pc+us+ru:2+inet(evdev)+group(alt_shift_toggle)", 1},
        {"pc+ru+us:2+inet(evdev)", 0},
        {"pc+us+de:2+ru(phonetic):3", 2},
        {"pc+us|ru:4", 3},
        {"pc+us+inet(evdev)", std::nullopt},
        {"pc+us+ua:2+by:3", std::nullopt},  // other Cyrillic layouts are not Russian
        {"pc+us+ru:5", std::nullopt},       // XKB has four groups
        {"pc+us+rux:2", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RussianXkbGroup(QString::fromLatin1(c.symbols)), c.group) << c.symbols;
}
