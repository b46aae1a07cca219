// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/NumberRules.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Pins the checks a phone number passes before it is accepted for an operator code, and the exact
// text shown when one fails. ValidateNumber goes in a fixed order: digits first, then whether the
// code is known, then the rule of that code, which is a first digit for an operator and a length
// for a gateway. CheckFirstDigit, IsAllDigits and TrimSpacesAndControls are tested on their own as
// well. Messages are compared whole, with the space before the line break.
const QString kDigitsOnly = QStringLiteral("Номер телефона должен \r\nсодержать только цифры.");
const QString kFirstSeven = QStringLiteral("Номер телефона должен \r\nначинаться с цифры 7.");
const QString kFirstZero = QStringLiteral("Номер телефона должен \r\nначинаться с цифры 0.");
const QString kTenToFifteen = QStringLiteral("Номер телефона должен \r\nсостоять из 10–15 цифр, с кодом страны.");

}  // namespace

TEST(NumberRules, ValidateNumberGivesTheFirstRuleThatFails) {
    // Kept in a local because the rows hold their messages by reference, so the string has to
    // outlive the table.
    const QString unknown = UnknownOperatorMessage();
    const struct {
        // Codes 1 to 14 are operators and 100 to 999 gateways; the rows at 0, 15, 99 and 1000 mark
        // the edges. Code 15 with "0441234567" gives the unknown-operator message and not one
        // about the first digit, since the code is checked before that rule.
        int code;
        const char* number;
        bool valid;
        const QString& message;
    } cases[] = {
        {1, "79001234567", true, QString()},
        {1, "70", true, QString()},  // no length rule
        {8, "7", true, QString()},
        {13, "7", true, QString()},
        {14, "0441234567", false, kFirstSeven},
        {1, "0441234567", false, kFirstSeven},
        {2, "89001234567", false, kFirstSeven},
        {9, "0441234567", true, QString()},
        {12, "0", true, QString()},
        {10, "79001234567", false, kFirstZero},
        {1, "", false, kDigitsOnly},
        {1, "   ", false, kDigitsOnly},
        {1, "+79001234567", false, kDigitsOnly},
        {1, "7900 123", false, kDigitsOnly},
        {9, "044-123", false, kDigitsOnly},
        {9, "(044)123", false, kDigitsOnly},
        {2, "7900a", false, kDigitsOnly},
        {2, "７９００", false, kDigitsOnly},  // full-width digits are not ASCII digits
        {0, "79001234567", false, unknown},
        {15, "0441234567", false, unknown},
        {-1, "abc", false, kDigitsOnly},  // the digits come first, as for any code
        // A user's gateway: any first digit, 10 to 15 digits.
        {101, "4915112345678", true, QString()},
        {100, "1234567890", true, QString()},
        {999, "123456789012345", true, QString()},
        {101, "123456789", false, kTenToFifteen},
        {101, "1234567890123456", false, kTenToFifteen},
        {101, "+4915112345678", false, kDigitsOnly},
        {99, "4915112345678", false, unknown},
        {1000, "4915112345678", false, unknown},
    };
    for (const auto& c : cases) {
        // The preset text shows that a valid number leaves the caller's message alone instead of
        // clearing it.
        QString message = QStringLiteral("untouched");
        EXPECT_EQ(ValidateNumber(c.code, QString::fromUtf8(c.number), message), c.valid) << c.code << " " << c.number;
        EXPECT_EQ(message, c.valid ? QStringLiteral("untouched") : c.message) << c.code << " " << c.number;
    }
}

TEST(NumberRules, UnknownOperatorMessageIsTwoLinesLikeTheOthers) {
    const QStringList lines = UnknownOperatorMessage().split(QStringLiteral("\r\n"));
    // The indexing below needs the two parts, so a wrong count ends the test here.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QLatin1Char(' ')));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Оператор")));
}

TEST(NumberRules, CheckFirstDigitByRule) {
    const struct {
        // This is the number of a first-digit rule, not an operator code: rule 1 wants a 7 and
        // rule 2 a 0.
        int rule;
        const char* number;
        bool passes;
        const QString& message;
    } cases[] = {
        {1, "7", true, QString()},
        {1, "07", false, kFirstSeven},
        {2, "0", true, QString()},
        {2, "70", false, kFirstZero},
    };
    for (const auto& c : cases) {
        QString message = QStringLiteral("untouched");
        EXPECT_EQ(CheckFirstDigit(c.rule, QString::fromUtf8(c.number), message), c.passes) << c.rule << c.number;
        EXPECT_EQ(message, c.passes ? QStringLiteral("untouched") : c.message);
    }
}

TEST(NumberRules, IsAllDigits) {
    const struct {
        const char* text;
        // An empty text is not a number. The last row is an Arabic-Indic seven, which
        // QChar::isDigit would accept, so the test has to be for '0' to '9' and not for Unicode
        // digits.
        bool digits;
    } cases[] = {{"0123456789", true}, {"7", true},   {"", false},   {" 7", false}, {"7 ", false},
                 {"7\t", false},       {"-7", false}, {"7a", false}, {"٧", false}};
    for (const auto& c : cases) EXPECT_EQ(IsAllDigits(QString::fromUtf8(c.text)), c.digits) << c.text;
}

// QString::trimmed would not do here: it strips the no-break space, which must stay, and keeps
// control codes such as 1, which must go. Blanks inside the text are left, as in "7 9".
TEST(NumberRules, TrimRemovesCodesUpTo32AtBothEndsOnly) {
    const struct {
        QString text;
        QString trimmed;
    } cases[] = {
        {QStringLiteral("  79001234567 "), QStringLiteral("79001234567")},
        {QStringLiteral("\t\r\n7 9\x01"), QStringLiteral("7 9")},
        {QString(QChar(0)) + QStringLiteral("7"), QStringLiteral("7")},
        {QStringLiteral("\u00A07\u00A0"), QStringLiteral("\u00A07\u00A0")},  // no-break space is code 160
        {QStringLiteral(" \x1F "), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimSpacesAndControls(c.text), c.trimmed);
}

// A space counts as a non-digit for ValidateNumber, so typed text has to be trimmed before it is
// checked.
TEST(NumberRules, ATrimmedNumberPasses) {
    QString message;
    EXPECT_TRUE(ValidateNumber(2, TrimSpacesAndControls(QStringLiteral(" \t79001234567  ")), message));
}
