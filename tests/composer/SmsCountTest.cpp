// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/SmsCount.h"

#include <gtest/gtest.h>

// Zero characters need no message; above that the count is length / 160 + 1, so 160 already gives
// 2.
TEST(SmsCount, EveryStartedHundredAndSixtyCharactersCountOneMore) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {159, 1}, {160, 2}, {161, 2}, {319, 2}, {320, 3}, {479, 3}};
    for (const auto& [length, count] : cases) EXPECT_EQ(SmsCount(length), count) << length;
}
