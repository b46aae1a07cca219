// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "support/FailureOf.h"
#include "support/TempHives.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Checks how address book entries belong to navigation groups through a Groups value stored with
// the entry in the registry, a comma-separated list of group kinds. The tests write entries
// straight into temporary hives with putEntry, call the membership functions, and read the raw
// text back with groupsOf where the exact stored form matters. This constant stands for an absent
// value both when writing and when reading, which keeps "no value" apart from an empty string.
const QString kNoValue = QStringLiteral("<none>");

class GroupMembershipTest : public ::testing::Test {
protected:
    // The default locale is shared by the whole process, so the destructor sets the system one
    // again for the tests that run afterwards.
    GroupMembershipTest() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~GroupMembershipTest() override { QLocale::setDefault(QLocale::system()); }

    // An entry with a number, and a Groups string unless groups is kNoValue.
    static void putEntry(const QString& name, const QString& groups = kNoValue) {
        Registry reg;
        // ASSERT_TRUE returns from this helper alone, which therefore has to be void; the calling
        // test carries on after a failure here.
        ASSERT_TRUE(reg.openKey(AddressBookEntryKey(name), true));
        reg.writeString(kPhoneValue, QStringLiteral("79110000001"));
        reg.writeInteger(kOperatorValue, 1);
        if (groups != kNoValue) reg.writeString(kGroupsValue, groups);
    }

    // The entry's Groups as stored, kNoValue when it has none.
    static QString groupsOf(const QString& name) {
        Registry reg;
        reg.openKeyReadOnly(AddressBookEntryKey(name));
        const RegValue value = reg.readValue(kGroupsValue);
        return value.exists() ? value.text : kNoValue;
    }

    // A fixture object is built anew for a test, so entries written by one test are not there for
    // the next.
    TempHives hives;
};

}  // namespace

TEST_F(GroupMembershipTest, NavigationGroupsAreTheReadableValuesOfTheGroupsKeyInOrder) {
    EXPECT_TRUE(NavigationGroups().isEmpty());
    EXPECT_FALSE(Registry().keyExists(kSettingsKey + QStringLiteral("\\Groups")));  // reading creates nothing

    Registry reg;
    ASSERT_TRUE(reg.openKey(kSettingsKey + QStringLiteral("\\Groups"), true));
    reg.writeString(QStringLiteral("205"), QStringLiteral("Работа"));
    reg.writeString(QStringLiteral("друзья"), QStringLiteral("Без номера"));  // a name that is no kind
    reg.writeInteger(QStringLiteral("300"), 1);                               // data that is no caption
    reg.writeString(QStringLiteral("101"), QStringLiteral("Друзья"));
    // The result follows the order of writing: 205 comes before 101, which is neither numeric
    // order nor the order of the captions.
    const QList<NavigationGroup> groups = NavigationGroups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].kind, 205);
    EXPECT_EQ(groups[0].caption, QStringLiteral("Работа"));
    EXPECT_EQ(groups[1].kind, 101);
    EXPECT_EQ(groups[1].caption, QStringLiteral("Друзья"));
}

TEST_F(GroupMembershipTest, AnEntryHoldsTheKindsItsValueNames) {
    const struct {
        const char* groups;
        // In the last row " 101 " is trimmed and -3 is kept as an integer, while "x", the empty
        // item and "7.5" are skipped, which leaves 101, -3 and 205 in their stored order.
        QList<int> kinds;
    } cases[] = {
        {"<none>", {}}, {"", {}}, {"101", {101}}, {"205,101", {205, 101}}, {" 101 , x,,-3, 7.5,205", {101, -3, 205}},
    };
    for (const auto& c : cases) {
        TempHives fresh;
        putEntry(QStringLiteral("Анна"), QString::fromUtf8(c.groups));
        // The entry is written as "Анна" and asked for as "анна": names are matched without regard
        // to case.
        EXPECT_EQ(EntryGroups(QStringLiteral("анна")), c.kinds) << c.groups;
    }
    Registry reg;
    ASSERT_TRUE(reg.openKey(AddressBookEntryKey(QStringLiteral("Анна")), true));
    reg.writeInteger(kGroupsValue, 101);  // not a list of kinds at all
    EXPECT_TRUE(EntryGroups(QStringLiteral("Анна")).isEmpty());
    EXPECT_TRUE(EntryGroups(QStringLiteral("Нет такой")).isEmpty());
    // A backslash separates registry keys, so such a name would be a path below the entry; it
    // yields no kinds.
    EXPECT_TRUE(EntryGroups(QStringLiteral("Анна\\Вложенный")).isEmpty());
}

TEST_F(GroupMembershipTest, MembersComeInTheOrderOfTheAddressBookList) {
    EXPECT_TRUE(GroupMembers(101).isEmpty());
    EXPECT_TRUE(GroupsOfEveryEntry().isEmpty());
    putEntry(QStringLiteral("вера"), QStringLiteral("101"));
    putEntry(QStringLiteral("Борис"), QStringLiteral("205"));
    putEntry(QStringLiteral("Анна"), QStringLiteral("205,101"));
    putEntry(QStringLiteral("Глеб"));
    // "1010" contains the text "101", so this entry would show up in group 101 if kinds were
    // matched as substrings instead of whole items.
    putEntry(QStringLiteral("Дина"), QStringLiteral("1010"));
    // "вера" was written before "Анна", so the members are sorted and not given in order of
    // creation.
    EXPECT_EQ(GroupMembers(101), (QStringList{QStringLiteral("Анна"), QStringLiteral("вера")}));
    const QHash<QString, QList<int>> every = GroupsOfEveryEntry();
    // "Глеб" has no Groups value and is left out of the hash rather than mapped to an empty list.
    EXPECT_EQ(every, (QHash<QString, QList<int>>{{QStringLiteral("вера"), {101}},
                                                 {QStringLiteral("Борис"), {205}},
                                                 {QStringLiteral("Анна"), {205, 101}},
                                                 {QStringLiteral("Дина"), {1010}}}));
    EXPECT_EQ(GroupMembers(205), (QStringList{QStringLiteral("Анна"), QStringLiteral("Борис")}));
    EXPECT_TRUE(GroupMembers(7).isEmpty());
}

TEST_F(GroupMembershipTest, JoiningOrLeavingChangesOnlyTheKindsOwnItem) {
    const struct {
        // The text before and after is compared exactly, so unreadable items and spacing count.
        // Joining appends ",101" unless 101 is already there, even as " 101". Leaving drops both
        // 101 items of "x, 101 ,205,101" and keeps "x,205"; when "101" was the sole item the value
        // itself goes, yet a value that was empty beforehand stays.
        const char* before;
        bool member;
        const char* after;
    } cases[] = {
        {"<none>", true, "101"},
        {"205", true, "205,101"},
        {"205,101", true, "205,101"},
        {"x, 101", true, "x, 101"},
        {"<none>", false, "<none>"},
        {"205", false, "205"},
        {"101", false, "<none>"},
        {"x, 101 ,205,101", false, "x,205"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        TempHives fresh;
        putEntry(QStringLiteral("Анна"), QString::fromUtf8(c.before));
        SetGroupMembership({QStringLiteral("АННА")}, 101, c.member);
        EXPECT_EQ(groupsOf(QStringLiteral("Анна")), QString::fromUtf8(c.after)) << c.before << " " << c.member;
    }
}

TEST_F(GroupMembershipTest, OneEntryThatCannotChangeLeavesEveryEntryAsItWas) {
    putEntry(QStringLiteral("Анна"));
    putEntry(QStringLiteral("Борис"), QStringLiteral("205"));
    putEntry(QStringLiteral("Вера"));
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(AddressBookEntryKey(QStringLiteral("Вера")), true));
        // An integer where a string list belongs makes the change fail with a type error, although
        // EntryGroups reads such a value as no kinds.
        reg.writeInteger(kGroupsValue, 7);
    }
    const struct {
        QString name;
        QString failure;
    } cases[] = {
        {QStringLiteral("Глеб"), QStringLiteral("Записи «Глеб» нет в адресной книге.")},
        {QStringLiteral("Анна\\x"), QStringLiteral("Записи «Анна\\x» нет в адресной книге.")},
        {QString(), QStringLiteral("Записи «» нет в адресной книге.")},
        {QStringLiteral("Вера"), QStringLiteral("Invalid data type for 'Groups'")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOf([&] {
                      // The bad name stands between two good ones. If entries were written while
                      // the list is walked, "Анна" would already have joined when the failure
                      // came; all names must be checked before the first write.
                      SetGroupMembership({QStringLiteral("Анна"), c.name, QStringLiteral("Борис")}, 101, true);
                  }),
                  c.failure);
        EXPECT_EQ(groupsOf(QStringLiteral("Анна")), kNoValue);
        EXPECT_EQ(groupsOf(QStringLiteral("Борис")), QStringLiteral("205"));
    }
    // The same two names without a bad one go through, so the refusals above left nothing behind
    // that blocks a later change.
    SetGroupMembership({QStringLiteral("Анна"), QStringLiteral("Борис")}, 101, true);
    EXPECT_EQ(GroupMembers(101), (QStringList{QStringLiteral("Анна"), QStringLiteral("Борис")}));
    SetGroupMembership({QStringLiteral("Борис"), QStringLiteral("Анна")}, 101, false);
    EXPECT_TRUE(GroupMembers(101).isEmpty());
    EXPECT_EQ(groupsOf(QStringLiteral("Борис")), QStringLiteral("205"));
}
