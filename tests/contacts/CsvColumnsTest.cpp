// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/CsvColumns.h"

#include <gtest/gtest.h>

namespace {

// The labels the web address book and people write beside a number.
TEST(CsvColumns, ALabelSaysWhatKindANumberIs) {
    // The lists are compared in order, so "Work Fax" has to give work first and fax second. An
    // empty list means the label adds no kind, and a label outside the known words, such as
    // "Дача", comes back as a kind of its own in lower case.
    const struct {
        const char* label;
        QStringList kinds;
    } cases[] = {
        {"Mobile", {QStringLiteral("cell")}},
        {"* Mobile", {QStringLiteral("cell")}},  // the contact's main number
        {"Work Fax", {QStringLiteral("work"), QStringLiteral("fax")}},
        {"Home", {QStringLiteral("home")}},
        {"Main", {}},
        {"Other", {}},
        {"Мобильный", {QStringLiteral("cell")}},
        {"Рабочий факс", {QStringLiteral("work"), QStringLiteral("fax")}},
        {"Дача", {QStringLiteral("дача")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvPhoneKinds(QString::fromUtf8(c.label)), c.kinds) << c.label;
}

TEST(CsvColumns, GroupsComeSplitWithoutTheExportsOwnLabels) {
    // The cells use three separators. In the first row " ::: " is the separator, so the comma in
    // "Работа, отдел" stays part of the name; in the third row the comma splits, and the repeated
    // "Друзья" is kept once, at its first place.
    const struct {
        const char* cell;
        QStringList groups;
    } cases[] = {
        {"* myContacts ::: Друзья ::: Работа, отдел", {QStringLiteral("Друзья"), QStringLiteral("Работа, отдел")}},
        {"Друзья;Работа", {QStringLiteral("Друзья"), QStringLiteral("Работа")}},
        {"Друзья, Работа, Друзья", {QStringLiteral("Друзья"), QStringLiteral("Работа")}},
        {"System Group: My Contacts, Семья", {QStringLiteral("Семья")}},
        {" ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvGroups(QString::fromUtf8(c.cell)), c.groups) << c.cell;
}

}  // namespace
