// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "contacts/ContactImport.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "support/DamagedHive.h"
#include "support/FailureOf.h"
#include "support/TempHives.h"

#include <gtest/gtest.h>

namespace {

// Checks how contact cards become a plan of address book entries, and how that plan is written to
// the registry. The planning tests hand PlanContactImport the book's names and groups directly and
// compare the plan, rendered as text lines, with a table. The applying tests run on temporary
// hives: they plan against what the hives hold, call ApplyContactImport, and compare a dump of the
// whole book tree. Forced failures come from a write hook that shares two counters with the test,
// so these must be reset before each attempt, and the hook must be removed afterwards.
ContactPhone phone(const char* number, QStringList types = {}) { return {QString::fromUtf8(number), types}; }

// Leaves operatorCode at its default, so the plan judges such a card's numbers by the gateway and
// country in the options. Use exported() for a card that names its own operator.
ContactCard card(const char* name, QList<ContactPhone> phones, QStringList categories = {}, int line = 1) {
    ContactCard c;
    c.name = QString::fromUtf8(name);
    c.phones = std::move(phones);
    c.categories = std::move(categories);
    c.line = line;
    return c;
}

// The code decides how the number is read: "+380501234567" with code 9 is planned as 0501234567,
// while a plain card with the same number is refused as another country's.
ContactCard exported(const char* name, const char* number, int code) {
    ContactCard c = card(name, {phone(number)});
    c.operatorCode = code;
    return c;
}

const QStringList kCell = {QStringLiteral("cell")};
// Two types on one number: the entry's label comes from "work", giving "(раб.)", and "voice" adds
// nothing to it.
const QStringList kWork = {QStringLiteral("work"), QStringLiteral("voice")};
const QStringList kHome = {QStringLiteral("home")};
// Passed straight to the planner in the table test, and written to the registry by the fixture
// below, so the expected kinds 101 and 205 mean the same in both.
const QList<NavigationGroup> kGroups = {{101, QStringLiteral("Друзья")}, {205, QStringLiteral("Работа")}};

// Lines as one text, so that a failure shows them readably.
std::string lines(const QStringList& list) { return list.join(QLatin1Char('\n')).toStdString(); }

// An entry as "name|number|code|kinds", with "|replaces" when it replaces one.
std::string entriesOf(const ImportPlan& plan) {
    QStringList rows;
    for (const PlannedEntry& e : plan.entries) {
        QStringList kinds;
        for (const int kind : e.groups) kinds.append(QString::number(kind));
        // The kinds field is written even when it is empty, so an entry without groups ends in a
        // bare "|", as in "Борис|79031234567|2|", and a replacing one without groups reads
        // "2||replaces".
        rows.append(QStringList{e.name, e.number, QString::number(e.code), kinds.join(QLatin1Char(','))}.join(
                        QLatin1Char('|')) +
                    (e.replaces ? QStringLiteral("|replaces") : QString()));
    }
    return lines(rows);
}

// A skipped number or contact as "name|written|reason".
std::string skippedOf(const ImportPlan& plan) {
    QStringList rows;
    // The written field holds the number as the card had it, not its normalised digits. It is
    // empty when the contact was skipped as a whole, which gives two bars in a row, as in "Без
    // номера||…".
    for (const SkippedContact& s : plan.skipped)
        rows.append(QStringList{s.name, s.written, s.reason}.join(QLatin1Char('|')));
    return lines(rows);
}

QStringList rows(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list.append(QString::fromUtf8(text));
    return list;
}

}  // namespace

// A number starting with 8 or +7 comes out as eleven digits starting with 7. Labels such as
// "(моб.)" appear only when a card yields several entries: Олег has six numbers, but just one
// distinct usable one, so his name stays bare. A second mobile number gets "(моб. 2)".
TEST(ContactImportPlan, EachCardBecomesEntriesOrReasons) {
    // Longer than a name may be. The label " (моб.)" takes 7 characters, so the name is cut to 248
    // letters and the whole comes to 255; cutting after adding the label would lose the label that
    // tells the two entries apart.
    const QString longName = QStringLiteral("Я").repeated(300);
    const struct {
        const char* what;
        // Order matters under a name conflict: with Skip the first card of a repeated name stays,
        // with Replace the last one does and keeps its own later place, so Борис comes ahead of
        // АННА.
        QList<ContactCard> cards;
        // Applies both to names repeated within the file and to names already in the book. Names
        // are compared without regard to letter case in both.
        NameConflict onConflict;
        // Rename steps over every taken suffix: with АННА and "анна (2)" in the book, Анна becomes
        // "Анна (3)". A card already called "Анна (2)" gets a suffix of its own, "Анна (2) (2)".
        QStringList inBook;
        // The code is 2 from the options unless the card's own code suits its number. Code 2 lets
        // the short 71234567 through, whereas code 50 on 89161234567 is passed over and the entry
        // gets 2.
        QStringList entries;
        // A refused number does not take its contact along: the card's other numbers still become
        // entries. A number repeated within one card is dropped without a line here.
        QStringList skipped;
        // Captions are trimmed and compared without case, so " РАБОТА " finds 205. An empty
        // category is ignored, and "Дача" and "дача" from two cards are reported once, in the
        // first spelling.
        QStringList unknownGroups;
    } cases[] = {
        {"three numbers in one card",
         {card("Иван Петров",
               {phone("+7 (916) 123-45-67", kCell), phone("8 (495) 123-45-67", kWork), phone("89031234567", kCell)})},
         NameConflict::Skip,
         {},
         rows({"Иван Петров (моб.)|79161234567|2|", "Иван Петров (раб.)|74951234567|2|",
               "Иван Петров (моб. 2)|79031234567|2|"}),
         {},
         {}},
        {"one number written twice, and numbers that are not sent to",
         {card("Олег", {phone("+79161234567", kCell), phone("8 916 123 45 67", kHome),
                        phone("+7 495 123-45-67", {QStringLiteral("fax"), QStringLiteral("work")}),
                        phone("8 916 000 00 00", {QStringLiteral("pager")}), phone("12", kCell),
                        phone("+380501234567", kCell)})},
         NameConflict::Skip,
         {},
         rows({"Олег|79161234567|2|"}),
         rows({"Олег|+7 495 123-45-67|номер факса", "Олег|8 916 000 00 00|номер пейджера",
               "Олег|12|не номер телефона: слишком мало цифр",
               "Олег|+380501234567|номер другой страны: +380501234567"}),
         {}},
        {"contacts without a name or a number",
         {card("  ", {phone("89161234567")}), card("Без номера", {}), card("Нет годных", {phone("abc")})},
         NameConflict::Skip,
         {},
         {},
         rows({"  ||у контакта нет имени", "Без номера||у контакта нет номера телефона",
               "Нет годных|abc|не номер телефона"}),
         {}},
        {"names made valid",
         {card("\u200FИван\\Петров\n\t Сидорович\u202E ☺\u200B", {phone("89161234567")}),
          card(longName.toUtf8().constData(), {phone("89161234567", kCell), phone("89031234567", kHome)})},
         NameConflict::Skip,
         {},
         {QStringLiteral("Иван/Петров Сидорович ?|79161234567|2|"),
          QStringLiteral("Я").repeated(248) + QStringLiteral(" (моб.)|79161234567|2|"),
          QStringLiteral("Я").repeated(248) + QStringLiteral(" (дом.)|79031234567|2|")},
         {},
         {}},
        {"groups by caption, letter case ignored; the unknown ones reported once",
         {card(
              "Анна", {phone("89161234567")},
              {QStringLiteral("друзья"), QStringLiteral("Дача"), QStringLiteral(" РАБОТА "), QStringLiteral("Друзья")}),
          card("Борис", {phone("89031234567")}, {QStringLiteral("дача"), QString(), QStringLiteral("Соседи")})},
         NameConflict::Skip,
         {},
         rows({"Анна|79161234567|2|101,205", "Борис|79031234567|2|"}),
         {},
         rows({"Дача", "Соседи"})},
        {"a duplicate name in the file, skipped",
         {card("Анна", {phone("89161234567")}), card("АННА", {phone("89031234567")})},
         NameConflict::Skip,
         {},
         rows({"Анна|79161234567|2|"}),
         rows({"АННА|89031234567|имя повторяется в файле"}),
         {}},
        {"a duplicate name in the file, the last wins",
         {card("Анна", {phone("89161234567")}), card("Борис", {phone("89051234567")}),
          card("АННА", {phone("89031234567")})},
         NameConflict::Replace,
         {},
         rows({"Борис|79051234567|2|", "АННА|79031234567|2|"}),
         rows({"Анна|89161234567|имя повторяется в файле"}),
         {}},
        {"a duplicate name in the file, renamed",
         {card("Анна", {phone("89161234567")}), card("анна", {phone("89031234567")}),
          card("Анна", {phone("89051234567")})},
         NameConflict::Rename,
         {},
         rows({"Анна|79161234567|2|", "анна (2)|79031234567|2|", "Анна (3)|79051234567|2|"}),
         {},
         {}},
        {"a name in the book, skipped",
         {card("Анна", {phone("89161234567")}), card("Борис", {phone("89031234567")})},
         NameConflict::Skip,
         rows({"АННА"}),
         rows({"Борис|79031234567|2|"}),
         rows({"Анна|89161234567|уже есть в книге"}),
         {}},
        {"a name in the book, replaced",
         {card("Анна", {phone("89161234567")}), card("Борис", {phone("89031234567")})},
         NameConflict::Replace,
         rows({"АННА"}),
         rows({"Анна|79161234567|2||replaces", "Борис|79031234567|2|"}),
         {},
         {}},
        {"a name in the book, renamed past the taken suffixes",
         {card("Анна", {phone("89161234567")}), card("Анна (2)", {phone("89031234567")})},
         NameConflict::Rename,
         rows({"АННА", "анна (2)"}),
         rows({"Анна (3)|79161234567|2|", "Анна (2) (2)|79031234567|2|"}),
         {},
         {}},
        {"the operator our own export names",
         {exported("Киев", "+380501234567", 9), exported("Шлюз", "+442079460958", 100),
          exported("Старый", "71234567", 2), exported("Чужой код", "89161234567", 50),
          card("Без кода", {phone("71234567")})},
         NameConflict::Skip,
         {},
         rows({"Киев|0501234567|9|", "Шлюз|442079460958|100|", "Старый|71234567|2|", "Чужой код|79161234567|2|"}),
         rows({"Без кода|71234567|не номер телефона: слишком мало цифр"}),
         {}},
    };
    for (const auto& c : cases) {
        // The 2 is the gateway code that the expected rows show wherever a card names no usable
        // code of its own.
        const ImportPlan plan = PlanContactImport(c.cards, {2, QStringLiteral("RU"), c.onConflict}, c.inBook, kGroups);
        // EXPECT rather than ASSERT, so one failing case does not hide the rest; the case's
        // description tells which one it was.
        EXPECT_EQ(entriesOf(plan), lines(c.entries)) << c.what;
        EXPECT_EQ(skippedOf(plan), lines(c.skipped)) << c.what;
        EXPECT_EQ(lines(plan.unknownGroups), lines(c.unknownGroups)) << c.what;
    }
}

// The second card yields two entries and one skipped number, so entry positions and card positions
// drift apart and cannot be mistaken for one another.
TEST(ContactImportPlan, AnEntryKnowsItsCardAndLine) {
    const ImportPlan plan = PlanContactImport(
        {card("Анна", {phone("89161234567")}, {}, 3),
         card("Борис", {phone("89031234567", kCell), phone("12"), phone("89051234567", kWork)}, {}, 9)},
        {2, QStringLiteral("RU"), NameConflict::Skip}, {}, {});
    // Анна gives one entry and Борис two, his "12" being too short. The checks below index the
    // list, so a wrong size has to end the test here.
    ASSERT_EQ(plan.entries.size(), 3);
    EXPECT_EQ(plan.entries[0].card, 0);
    EXPECT_EQ(plan.entries[0].line, 3);
    // The third entry still points at card 1: the index counts cards, from zero, not entries or
    // numbers.
    EXPECT_EQ(plan.entries[2].card, 1);
    EXPECT_EQ(plan.entries[2].line, 9);
    // The number as it stood in the card, with its leading 8, is kept beside the normalised one.
    EXPECT_EQ(plan.entries[2].written, QStringLiteral("89051234567"));
    // Entries start out chosen; a caller clears the flag to leave one out of the import.
    EXPECT_TRUE(plan.entries[2].chosen);
    ASSERT_EQ(plan.skipped.size(), 1);
    // A skipped number carries the line of its card, 9 here, just as an entry does.
    EXPECT_EQ(plan.skipped[0].line, 9);
}

namespace {

// The tests' hook: fails the write at the chosen point, as a full disk would.
int failAtPoint = 0;
int pointsReached = 0;
void failAtChosenPoint() {
    // The count is raised before the comparison, so the first point is number 1. With failAtPoint
    // at 0 nothing matches and the hook merely counts.
    if (++pointsReached == failAtPoint) throw ZelvanoError(QStringLiteral("disk full"));
}

// Gives each test hives of its own with the two groups in them. The hives member is built before
// the constructor's body runs, so the groups land in the temporary registry.
class ContactImportApplyTest : public ::testing::Test {
protected:
    ContactImportApplyTest() {
        Registry reg;
        reg.openKey(kSettingsKey + QStringLiteral("\\Groups"), true);
        // A group is a value named by its kind and holding its caption, such as "101" with
        // "Друзья". Plans made through plan() find their groups here.
        for (const NavigationGroup& group : kGroups) reg.writeString(QString::number(group.kind), group.caption);
    }
    // The hook outlives a single test, so it is taken off here, where it happens even when an
    // ASSERT ends the test early.
    ~ContactImportApplyTest() override { SetRegistryWritePointHook(nullptr); }

    // Creates the key if needed and writes just the given values. A backslash in the name reaches
    // a key below an entry, which is how a test gives an entry a child.
    static void putEntry(const QString& name, const QList<RegValue>& values) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(AddressBookEntryKey(name), true));
        for (const RegValue& value : values) reg.writeValue(value);
    }

    // Every key and value under the address book, one line each, in order.
    static std::string book() {
        QStringList tree;
        Registry reg;
        // A book whose key does not exist dumps as an empty string, which differs from an existing
        // empty book: that one still has its own path line.
        if (!reg.openKeyReadOnly(AddressBookKey())) return {};
        // Walks the child keys as well, so a comparison of two dumps notices a lost subkey or a
        // stray value, not just changed phone numbers.
        ForEachKeyInTree(reg, [&](Registry& key) {
            tree.append(key.currentPath());
            for (const RegValue& value : key.readValues())
                tree.append(QStringLiteral("  %1=%2").arg(
                    value.name, value.type == RegType::DWord ? QString::number(value.number) : value.text));
        });
        return lines(tree);
    }

    // Names the book has and the group captions are left to the defaults, which take them from the
    // current hives. The plan is therefore a snapshot: whatever a test puts into the book earlier
    // counts as a conflict, and what it adds later does not.
    static ImportPlan plan(const QList<ContactCard>& cards, NameConflict onConflict = NameConflict::Skip) {
        return PlanContactImport(cards, {2, QStringLiteral("RU"), onConflict});
    }

    TempHives hives;
};

// The name is read as UTF-8 because one test uses a Cyrillic value name; dword() gets by with
// Latin-1.
RegValue text(const char* name, const char* data) {
    return {QString::fromUtf8(name), RegType::String, QString::fromUtf8(data), 0, {}};
}
RegValue dword(const char* name, std::uint32_t data) {
    return {QString::fromLatin1(name), RegType::DWord, {}, data, {}};
}

}  // namespace

TEST_F(ContactImportApplyTest, WritesTheChosenEntriesWithTheirGroups) {
    // Four cards but three entries, so the entry indices below run Анна 0, Вера 1, Глеб 2.
    ImportPlan import =
        plan({card("Анна", {phone("89161234567")}, {QStringLiteral("Друзья"), QStringLiteral("работа")}),
              card("Борис", {phone("+380 50 123 4567")}), card("Вера", {phone("89031234567")}),
              exported("Глеб", "+380501234567", 9)});
    ASSERT_EQ(import.entries.size(), 3);  // Борис's number is another country's
    import.entries[1].chosen = false;
    const ImportResult result = ApplyContactImport(import);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.replaced, 0);
    // Вера was unticked and leaves no key at all. Глеб keeps operator 9 from his card while Анна
    // gets the 2 of the options, and without categories he has no Groups value rather than an
    // empty one.
    EXPECT_EQ(book(), lines(rows({"\\SOFTWARE\\Zelvano\\AddressBook", "\\SOFTWARE\\Zelvano\\AddressBook\\Анна",
                                  "  Phone=79161234567", "  Operator=2", "  Groups=101,205",
                                  "\\SOFTWARE\\Zelvano\\AddressBook\\Глеб", "  Phone=0501234567", "  Operator=9"})));
}

TEST_F(ContactImportApplyTest, AReplacedEntryKeepsItsKeyAndEverythingTheContactDoesNotSay) {
    // Note is a value the import knows nothing of, and the card below names no group, so both Note
    // and Groups have to survive.
    putEntry(QStringLiteral("Анна Петрова"),
             {text("Phone", "79110000001"), dword("Operator", 1), text("Groups", "205"), text("Note", "соседка")});
    // A key below the entry: replacing by deleting and recreating the entry's key would lose it.
    putEntry(QStringLiteral("Анна Петрова\\Дети"), {text("Имя", "Оля")});
    putEntry(QStringLiteral("Борис"), {text("Phone", "79110000002"), dword("Operator", 1), text("Groups", "205")});
    // The cards spell both names in another letter case than the book does, so the match has to
    // ignore case and the keys have to keep the spelling they had.
    const ImportResult result = ApplyContactImport(
        plan({card("АННА ПЕТРОВА", {phone("89161234567")}),
              card("борис", {phone("89031234567")}, {QStringLiteral("Друзья")}), card("Вера", {phone("89051234567")})},
             NameConflict::Replace));
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.replaced, 2);
    // Groups shows both rules: Анна's card has no categories and her 205 stays, while Борис's card
    // names Друзья and his 205 gives way to 101 instead of being joined with it.
    EXPECT_EQ(book(), lines(rows({"\\SOFTWARE\\Zelvano\\AddressBook", "\\SOFTWARE\\Zelvano\\AddressBook\\Анна Петрова",
                                  "  Phone=79161234567", "  Operator=2", "  Groups=205", "  Note=соседка",
                                  "\\SOFTWARE\\Zelvano\\AddressBook\\Анна Петрова\\Дети", "  Имя=Оля",
                                  "\\SOFTWARE\\Zelvano\\AddressBook\\Борис", "  Phone=79031234567", "  Operator=2",
                                  "  Groups=101", "\\SOFTWARE\\Zelvano\\AddressBook\\Вера", "  Phone=79051234567",
                                  "  Operator=2"})));
}

TEST_F(ContactImportApplyTest, AFailureAtAnyWriteLeavesTheBookAsItWas) {
    // Used for both books, so that the counted import and the failing ones start from the same
    // contents and reach the same points.
    const auto putBoris = [] {
        putEntry(QStringLiteral("Борис"), {text("Phone", "79110000002"), dword("Operator", 1), text("Groups", "205")});
    };
    // A function and not a plan, because each book needs a plan made against its own contents. It
    // gives two new entries for Анна's numbers and a replacement of Борис.
    const auto import = [] {
        return plan(
            {card("Анна", {phone("89161234567", kCell), phone("89031234567", kWork)}, {QStringLiteral("Друзья")}),
             card("Борис", {phone("89051234567")}, {QStringLiteral("Друзья")})},
            NameConflict::Replace);
    };
    SetRegistryWritePointHook(failAtChosenPoint);
    // The points a whole import reaches, on a book of its own; its last is the commit.
    int points = 0;
    {
        // Takes the place of the fixture's hives within this block alone, so the counting run
        // leaves the book used below untouched.
        TempHives counting;
        putBoris();
        failAtPoint = 0;
        // Reset after putBoris, so that points reached while preparing the book are not counted as
        // the import's.
        pointsReached = 0;
        ApplyContactImport(import());
        points = pointsReached;
    }
    // Also keeps the loop below from passing emptily: with no points counted it would not run
    // once.
    ASSERT_GT(points, 9);  // three entries of two or three values each, and the commit
    putBoris();
    // The same plan serves every attempt, which works only because each failed attempt leaves the
    // book exactly as the plan saw it.
    const ImportPlan plan = import();
    const std::string before = book();
    // With ten points, for example, the failures go from 1 to 9, so there is one attempt for each
    // point ahead of the commit.
    for (failAtPoint = 1; failAtPoint < points; ++failAtPoint) {
        // The hook fires on an exact match, so without a fresh count a later attempt would fail at
        // another point or not at all.
        pointsReached = 0;
        EXPECT_EQ(FailureOf([&] { ApplyContactImport(plan); }), QStringLiteral("disk full")) << failAtPoint;
        EXPECT_EQ(book(), before) << failAtPoint;
    }
    // The loop leaves failAtPoint equal to points, a number the running count could still meet, so
    // it is cleared before the import that must succeed.
    failAtPoint = 0;
    // Two, as Борис is replaced and not added. It also shows that the failed attempts did not
    // spoil the plan or block the next write.
    EXPECT_EQ(ApplyContactImport(plan).added, 2);
}

TEST_F(ContactImportApplyTest, NothingIsWrittenWhenTheBookOrThePlanHasChanged) {
    // Planned while the book is empty, so both entries are plain additions.
    const ImportPlan import = plan({card("Анна", {phone("89161234567")}), card("Борис", {phone("89031234567")})});
    putEntry(QStringLiteral("БОРИС"), {text("Phone", "79110000002"), dword("Operator", 1)});
    const std::string before = book();
    // The clash is found despite the different letter case, and the message uses the book's
    // spelling, БОРИС, not the plan's.
    EXPECT_EQ(FailureOf([&] { ApplyContactImport(import); }),
              QStringLiteral("Запись «БОРИС» появилась в адресной книге, пока готовился импорт; ничего не записано. "
                             "Начните импорт заново."));
    // Анна comes first in the plan and clashes with nothing, yet she is not written either: the
    // import is all or nothing.
    EXPECT_EQ(book(), before);

    ImportPlan changed = import;
    // Clashes with entry 0, Анна, when case is ignored. The planner would have settled such a pair
    // by the policy; applying refuses it.
    changed.entries[1].name = QStringLiteral("АННА");
    EXPECT_EQ(FailureOf([&] { ApplyContactImport(changed); }),
              QStringLiteral("Имя «АННА» встречается в импорте дважды; ничего не записано."));
    changed = import;
    // Applying does not normalise: a leading 8 that the planner turns into 7 is an error here.
    // Борис still clashes with the book too, so this message shows that the number is checked
    // ahead of that.
    changed.entries[1].number = QStringLiteral("89031234567");
    EXPECT_EQ(
        FailureOf([&] { ApplyContactImport(changed); }),
        QStringLiteral("Номер 89031234567 записи «Борис» не подходит: Номер телефона должен начинаться с цифры 7."));
    changed = import;
    // The planner turns a backslash into a slash. Here it would name a key below Борис, so the
    // name is refused.
    changed.entries[1].name = QStringLiteral("Борис\\Дети");
    EXPECT_EQ(FailureOf([&] { ApplyContactImport(changed); }),
              QStringLiteral("Имя абонента не может содержать обратную косую черту «\\»."));
    EXPECT_EQ(book(), before);

    // Hives of their own again, since damaging them would ruin the book compared above.
    TempHives damaged;
    PutDamagedHive();
    const QString message = DamagedHiveMessage(RootKey::CurrentUser);
    ASSERT_FALSE(message.isEmpty());
    // Planning sits inside the lambda because it reads the book as well: the error may come from
    // either step, and the text must be the same.
    EXPECT_EQ(FailureOf([&] { ApplyContactImport(plan({card("Вера", {phone("89051234567")})})); }), message);
}
