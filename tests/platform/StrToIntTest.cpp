// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StrToInt.h"
#include "platform/ZelvanoError.h"

#include <gtest/gtest.h>

TEST(StrToInt, AcceptsBlanksSignDecimalAndDollarHex) {
    // Decimal input stops at the signed 32-bit limits, but dollar hex may fill all 32 bits and is
    // read as two's complement: $FFFFFFFF gives -1. The minimum is spelled -2147483647 - 1 because
    // the literal 2147483648 does not fit a 32-bit int.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0", 0},
        {"12", 12},
        {"  7", 7},
        {"+5", 5},
        {"-100", -100},
        {"007", 7},
        {"$1F", 31},
        {"$ff", 255},
        {"-$10", -16},
        {" +$A", 10},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(StrToInt(QString::fromUtf8(text)), value) << text;
}

TEST(StrToInt, RefusesAnythingElseNamingTheText) {
    // Only leading spaces are allowed, a sign must stand before the dollar, and digits must be
    // ASCII.
    const char* cases[] = {"",     " ",   "+",  "-",          "$",           "12 ",        "1 2", "abc", "1.5",
                           "0x10", "\t1", "１", "2147483648", "-2147483649", "$100000000", "--1", "$-1", "1e3"};
    for (const char* text : cases) {
        try {
            StrToInt(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ZelvanoError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(text)));
        }
    }
}
