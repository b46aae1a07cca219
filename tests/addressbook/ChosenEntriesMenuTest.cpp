// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/ChosenEntriesMenu.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Checks how the menu for a set of chosen entries is worked out from the chosen names, the known
// groups and a lookup of memberships. The lookup is passed in as a function, so a fixed table
// stands in for the registry. One test covers the state of each group, the other the write caption
// and what is enabled.
const QList<NavigationGroup> kGroups = {
    {101, QStringLiteral("Друзья")}, {205, QStringLiteral("Работа")}, {300, QStringLiteral("Семья")}};

// The kinds each entry belongs to, as the registry would give them.
const QHash<QString, QList<int>> kMemberships = {
    {QStringLiteral("Анна"), {205, 101}},
    {QStringLiteral("Борис"), {101}},
    {QStringLiteral("Вера"), {}},
    {QStringLiteral("Глеб"), {101, 101, 7}},
};

// A name absent from the table gives an empty list, the same as an entry without groups.
QList<int> membershipOf(const QString& name) { return kMemberships.value(name); }

// Each group's state as one letter: all (+), none (-) or some (~).
QString states(const ChosenEntriesMenu& menu) {
    QString letters;
    // Letters follow the menu's group order, so "+~-" reads as Друзья all, Работа some, Семья
    // none.
    for (const GroupChoice& choice : menu.groups)
        letters += choice.state == Qt::Checked     ? QLatin1Char('+')
                   : choice.state == Qt::Unchecked ? QLatin1Char('-')
                                                   : QLatin1Char('~');
    return letters;
}

}  // namespace

// With Анна, Борис and Вера chosen, Друзья has two of three and Работа one of three, so both are
// partial. Глеб's 101 appears twice and must count as one member; his kind 7 matches no known
// group and adds nothing to the menu.
TEST(ChosenEntriesMenuTest, EachGroupSaysWhetherAllSomeOrNoneOfTheChosenAreMembers) {
    const struct {
        QStringList chosen;
        const char* states;  // Друзья, Работа, Семья
    } cases[] = {
        {{QStringLiteral("Анна")}, "++-"},
        {{QStringLiteral("Вера")}, "---"},
        {{QStringLiteral("Анна"), QStringLiteral("Борис")}, "+~-"},
        {{QStringLiteral("Борис"), QStringLiteral("Глеб")}, "+--"},  // a kind written twice counts once
        {{QStringLiteral("Анна"), QStringLiteral("Борис"), QStringLiteral("Вера")}, "~~-"},
    };
    for (const auto& c : cases) {
        const ChosenEntriesMenu menu = MenuForChosenEntries(c.chosen, kGroups, membershipOf);
        EXPECT_EQ(states(menu), QString::fromLatin1(c.states)) << c.chosen.join(QLatin1Char(',')).toStdString();
        // Stops before the loop below could index past the end of a shorter list.
        ASSERT_EQ(menu.groups.size(), kGroups.size());
        for (qsizetype i = 0; i < kGroups.size(); ++i) {
            EXPECT_EQ(menu.groups[i].group.kind, kGroups[i].kind);
            EXPECT_EQ(menu.groups[i].group.caption, kGroups[i].caption);
        }
    }
}

TEST(ChosenEntriesMenuTest, TheWriteItemCountsTheChosenAndNeedsOne) {
    const struct {
        QStringList chosen;
        const char* caption;
        bool enabled;
    } cases[] = {
        {{}, "Написать выбранным (0)", false},
        {{QStringLiteral("Анна")}, "Написать выбранным (1)", true},
        {{QStringLiteral("Анна"), QStringLiteral("Борис"), QStringLiteral("Вера")}, "Написать выбранным (3)", true},
    };
    for (const auto& c : cases) {
        const ChosenEntriesMenu menu = MenuForChosenEntries(c.chosen, kGroups, membershipOf);
        EXPECT_EQ(menu.writeCaption, QString::fromUtf8(c.caption));
        EXPECT_EQ(menu.canWrite, c.enabled);
        EXPECT_EQ(menu.groupsEnabled, c.enabled);
    }
    // With nobody chosen the groups are left out altogether, not listed as unchecked.
    EXPECT_TRUE(MenuForChosenEntries({}, kGroups, membershipOf).groups.isEmpty());
    // Whether groups are enabled depends on the selection alone, so it stays true here even with
    // no group to show.
    const ChosenEntriesMenu noGroups = MenuForChosenEntries({QStringLiteral("Анна")}, {}, membershipOf);
    EXPECT_TRUE(noGroups.groupsEnabled);
    EXPECT_TRUE(noGroups.groups.isEmpty());
}
