// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookStore.h"
#include "addressbook/NumberRules.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "support/FailureOf.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHives.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Runs the address book's store functions against registry keys in temporary hives, checking both
// what they return and what they leave behind. Tests seed entries with putEntry, which bypasses
// the store and so can also write damaged ones, then make the change or read under test. The
// outcome is read back with entryNames and entry, or from the filled rows. Questions to the user
// go to a ScriptedDialogs, which gives the answer set beforehand and records what was asked. Loops
// whose passes change the book open a TempHives of their own in each pass, because the expected
// names hold only for a book that starts empty.
const QString kQuestion = QStringLiteral("Абонент с таким именем существует. \r\nЗаменить?");

// The value's name goes through Latin-1, so it must stay within that set; the data is a QString
// and may be Cyrillic. The number field stays 0 for a string value.
RegValue text(const char* name, const QString& data) {
    return {QString::fromLatin1(name), RegType::String, data, 0, {}};
}
// Used for real codes and also to store a Phone with the wrong type, which is how the damage tests
// make an unreadable number.
RegValue number(const char* name, std::uint32_t data) {
    return {QString::fromLatin1(name), RegType::DWord, {}, data, {}};
}
// The name is spelled out here while entry() reads through kPhoneValue, so changing that constant
// alone makes these tests fail instead of silently moving the stored value.
RegValue phone(const QString& data) { return text("Phone", data); }
RegValue code(std::uint32_t data) { return number("Operator", data); }

// Shared fixture. Its members are built before the constructor body runs, so the hives are in
// place before a test touches the registry.
class AddressBookStoreTest : public ::testing::Test {
protected:
    // A user with the Russian locale, whatever the machine running the tests has.
    AddressBookStoreTest() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // The default locale belongs to the whole process, so it is put back for tests that run later
    // in the same one.
    ~AddressBookStoreTest() override { QLocale::setDefault(QLocale::system()); }

    // Writes an entry key with exactly these values, as another program might.
    static void putEntry(const QString& name, const QList<RegValue>& values) {
        Registry reg;
        // A failed assertion leaves only this helper: the test is marked as failed but carries on.
        // A name with a backslash, such as "Anna\\Sub", makes a key below an entry.
        ASSERT_TRUE(reg.openKey(AddressBookEntryKey(name), true));
        // Values are written in list order. An empty list leaves a key without values, which the
        // damage tests rely on.
        for (const RegValue& value : values) reg.writeValue(value);
    }

    static QStringList entryNames() {
        Registry reg;
        // A book key that cannot be opened counts as an empty book. Callers compare the names in
        // order, not as a set.
        return reg.openKeyReadOnly(AddressBookKey()) ? reg.getKeyNames() : QStringList();
    }

    // Phone and Operator of an entry, or "missing".
    static QString entry(const QString& name) {
        // Gives for example "7001/2". The word "missing" has no slash, so it cannot be confused
        // with the data of an entry.
        Registry reg;
        if (!reg.openKeyReadOnly(AddressBookEntryKey(name))) return QStringLiteral("missing");
        return reg.readString(kPhoneValue) + QLatin1Char('/') + QString::number(reg.readInteger(kOperatorValue));
    }

    void expectOneReplaceQuestion() const {
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text, kQuestion);
        EXPECT_EQ(dialogs.shown[0].kind, MsgDlgType::Warning);
        EXPECT_EQ(dialogs.shown[0].buttons, MsgDlgBtn::Yes | MsgDlgBtn::No);
    }

    // No test refers to this member by name; it matters by being alive for as long as the test
    // runs.
    TempHives hives;
    // Has no answer scripted, so it serves the tests in which no question is expected. Those that
    // expect one build their own and set the answer first.
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(AddressBookStoreTest, ANewUserHasAnEmptyBook) {
    QList<AddressBookRow> rows;
    EXPECT_EQ(LoadAddressBookList(rows), 0);
    EXPECT_TRUE(rows.isEmpty());
    // The book's key has to exist after the load, although no entry was seeded.
    EXPECT_TRUE(Registry().keyExists(AddressBookKey()));
}

TEST_F(AddressBookStoreTest, AddingANewNameWritesPhoneThenOperator) {
    EXPECT_TRUE(AddAddressBookEntry(dialogs, QStringLiteral(" Иван "), QStringLiteral("79001234567"), 2));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(entryNames(), QStringList{QStringLiteral(" Иван ")});  // the name exactly as typed
    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(AddressBookEntryKey(QStringLiteral(" Иван "))));
    // The names are compared in order, so writing Operator before Phone would fail here even with
    // the right data.
    EXPECT_EQ(reg.getValueNames(), (QStringList{kPhoneValue, kOperatorValue}));
    EXPECT_EQ(entry(QStringLiteral(" Иван ")), QStringLiteral("79001234567/2"));
}

// Names match without regard to case, in Cyrillic as well as Latin. Adding "ivan" with 7111 and
// code 7 over "Ivan" gives 7111/7 under "Ivan" after Yes; after No the call returns false and
// 7000/1 stays.
TEST_F(AddressBookStoreTest, AddingANameThatDiffersOnlyInCaseAsksToReplace) {
    const struct {
        const char* stored;
        const char* added;
        ModalResult answer;
    } cases[] = {
        {"Ivan", "ivan", ModalResult::Yes},
        {"Ivan", "ivan", ModalResult::No},
        {"Иван", "иВАН", ModalResult::Yes},
    };
    for (const auto& c : cases) {
        TempHives fresh;
        ScriptedDialogs asked;
        asked.answer(c.answer);
        const QString stored = QString::fromUtf8(c.stored);
        putEntry(stored, {phone(QStringLiteral("7000")), code(1)});

        const bool yes = c.answer == ModalResult::Yes;
        EXPECT_EQ(AddAddressBookEntry(asked, QString::fromUtf8(c.added), QStringLiteral("7111"), 7), yes);
        // This has to stop the test when nothing was asked, since the next line indexes the first
        // question.
        ASSERT_EQ(asked.shown.size(), 1);
        EXPECT_EQ(asked.shown[0].text, kQuestion);
        EXPECT_EQ(entryNames(), QStringList{stored});  // the stored spelling stays
        EXPECT_EQ(entry(stored), yes ? QStringLiteral("7111/7") : QStringLiteral("7000/1"));
    }
}

// The new name matches an existing key only because it is the entry being renamed, so that match
// must not count as a conflict. Unlike adding, a rename does change the stored spelling.
TEST_F(AddressBookStoreTest, RenamingOnlyTheCaseAsksNothingAndLeavesTheNewSpelling) {
    putEntry(QStringLiteral("Ivan"), {phone(QStringLiteral("7000")), code(1)});
    // The new name comes before the old one in the argument list. Swapping them still compiles, as
    // both are strings.
    EXPECT_TRUE(
        RenameAddressBookEntry(dialogs, QStringLiteral("IVAN"), QStringLiteral("Ivan"), QStringLiteral("7001"), 2));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(entryNames(), QStringList{QStringLiteral("IVAN")});
    EXPECT_EQ(entry(QStringLiteral("IVAN")), QStringLiteral("7001/2"));
}

// The typed "boris" matches the stored "Boris". Yes leaves one entry, spelled "Boris" and holding
// Anna's new 7001/2; No returns false and leaves both entries as they were.
TEST_F(AddressBookStoreTest, RenamingOntoAnotherEntryAsksFirst) {
    for (const ModalResult answer : {ModalResult::No, ModalResult::Yes}) {
        TempHives fresh;
        ScriptedDialogs asked;
        asked.answer(answer);
        putEntry(QStringLiteral("Anna"), {phone(QStringLiteral("7000")), code(1)});
        putEntry(QStringLiteral("Boris"), {phone(QStringLiteral("7999")), code(8)});

        const bool yes = answer == ModalResult::Yes;
        EXPECT_EQ(
            RenameAddressBookEntry(asked, QStringLiteral("boris"), QStringLiteral("Anna"), QStringLiteral("7001"), 2),
            yes);
        ASSERT_EQ(asked.shown.size(), 1);
        EXPECT_EQ(asked.shown[0].text, kQuestion);
        if (yes) {
            EXPECT_EQ(entryNames(), QStringList{QStringLiteral("Boris")});
            EXPECT_EQ(entry(QStringLiteral("Boris")), QStringLiteral("7001/2"));
        } else {
            EXPECT_EQ(entryNames(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Boris")}));
            EXPECT_EQ(entry(QStringLiteral("Anna")), QStringLiteral("7000/1"));
            EXPECT_EQ(entry(QStringLiteral("Boris")), QStringLiteral("7999/8"));
        }
    }
}

TEST_F(AddressBookStoreTest, ApplyingAnEditThatKeepsTheNameRewritesTheEntry) {
    putEntry(QStringLiteral("Anna"), {phone(QStringLiteral("7000")), code(1)});
    // Old and new name are equal, so the entry finds itself and must not ask. The phone is kept as
    // text, which preserves the leading zero of "0441".
    EXPECT_TRUE(
        RenameAddressBookEntry(dialogs, QStringLiteral("Anna"), QStringLiteral("Anna"), QStringLiteral("0441"), 9));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(entry(QStringLiteral("Anna")), QStringLiteral("0441/9"));
}

TEST_F(AddressBookStoreTest, AnEntryKeepsItsGroupsAndEverythingElseItHoldsThroughRenameAndReplace) {
    // What Анна is seeded with besides Phone and Operator, in the format holdings produces: two
    // values of her own, then one from the key below her.
    const QString kept = QStringLiteral("Groups=101,205 Note=7 \\Extra:Seen=да");
    const struct {
        const char* what;
        // Each case makes its change through this call, so renames and an add share the same seed
        // and the same checks.
        std::function<bool(Dialogs&)> change;
        QStringList names;  // afterwards
        QString stored;     // the entry that holds the changed number
        QString holds;      // what it holds besides Phone and Operator
    } cases[] = {
        {"renamed",
         [](Dialogs& d) {
             return RenameAddressBookEntry(d, QStringLiteral("Вера"), QStringLiteral("Анна"), QStringLiteral("7001"),
                                           2);
         },
         {QStringLiteral("Борис"), QStringLiteral("Вера")},
         QStringLiteral("Вера"),
         kept},
        {"renamed in letter case only",
         [](Dialogs& d) {
             return RenameAddressBookEntry(d, QStringLiteral("АННА"), QStringLiteral("Анна"), QStringLiteral("7001"),
                                           2);
         },
         {QStringLiteral("АННА"), QStringLiteral("Борис")},
         QStringLiteral("АННА"),
         kept},
        {"changed keeping the name",
         [](Dialogs& d) {
             return RenameAddressBookEntry(d, QStringLiteral("Анна"), QStringLiteral("Анна"), QStringLiteral("7001"),
                                           2);
         },
         {QStringLiteral("Анна"), QStringLiteral("Борис")},
         QStringLiteral("Анна"),
         kept},
        {"renamed onto another entry, which gives way whole",
         [](Dialogs& d) {
             // Борис was seeded with Groups=300. Expecting only Анна's holdings afterwards proves
             // that the two entries are not merged.
             return RenameAddressBookEntry(d, QStringLiteral("борис"), QStringLiteral("Анна"), QStringLiteral("7001"),
                                           2);
         },
         {QStringLiteral("Борис")},
         QStringLiteral("Борис"),
         kept},
        {"replaced by adding under its name",
         [](Dialogs& d) { return AddAddressBookEntry(d, QStringLiteral("анна"), QStringLiteral("7001"), 2); },
         {QStringLiteral("Анна"), QStringLiteral("Борис")},
         QStringLiteral("Анна"),
         kept},
    };
    // The entry's values other than Phone and Operator, then those of each key below
    // it, in order, as "name=data" (an integer as its number; "\\key:name=data" below).
    const auto holdings = [](const QString& name) {
        QStringList texts;
        Registry entry;
        entry.openKeyReadOnly(AddressBookEntryKey(name));
        // Cutting this many characters off a visited key's path leaves an empty string for the
        // entry itself and "\\Extra" for the key below it.
        const qsizetype base = entry.currentPath().size();
        // The walk visits the entry's own key as well as those below it, so one loop covers both.
        ForEachKeyInTree(entry, [&](Registry& key) {
            const QString below = key.currentPath().mid(base);
            for (const RegValue& value : key.readValues()) {
                // Phone and Operator are left out only at the entry itself; values with those
                // names in a key below would still be listed.
                if (below.isEmpty() && (value.name == kPhoneValue || value.name == kOperatorValue)) continue;
                texts.append((below.isEmpty() ? QString() : below + QLatin1Char(':')) + value.name + QLatin1Char('=') +
                             (value.type == RegType::DWord ? QString::number(value.number) : value.text));
            }
        });
        return texts.join(QLatin1Char(' '));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHives fresh;
        ScriptedDialogs asked;
        // Set in every case, though only the last two meet an existing entry other than the one
        // being renamed.
        asked.answer(ModalResult::Yes);
        putEntry(QStringLiteral("Анна"), {phone(QStringLiteral("7000")), code(1),
                                          text("Groups", QStringLiteral("101,205")), number("Note", 7)});
        // Seeded after the entry, as a key of its own. A rename that copied values but not the
        // keys below would lose it.
        putEntry(QStringLiteral("Анна\\Extra"), {text("Seen", QStringLiteral("да"))});
        putEntry(QStringLiteral("Борис"),
                 {phone(QStringLiteral("7999")), code(8), text("Groups", QStringLiteral("300"))});
        // Checks the helper against the seed before the change, so that a holdings which
        // overlooked something cannot make the later comparison pass.
        ASSERT_EQ(holdings(QStringLiteral("Анна")), kept);

        EXPECT_TRUE(c.change(asked));
        EXPECT_EQ(entryNames(), c.names);
        EXPECT_EQ(entry(c.stored), QStringLiteral("7001/2"));
        Registry reg;
        ASSERT_TRUE(reg.openKeyReadOnly(AddressBookEntryKey(c.stored)));
        // Phone and Operator must still come first among the values even when the entry also
        // carries Groups and Note.
        EXPECT_EQ(reg.getValueNames().mid(0, 2), (QStringList{kPhoneValue, kOperatorValue}));
        EXPECT_EQ(holdings(c.stored), c.holds);
    }
}

// An empty name, an unknown name and a path to a key below an entry all leave the book alone. Only
// "anna", which matches "Anna" without regard to case, removes an entry.
TEST_F(AddressBookStoreTest, DeletingRemovesOnlyAnEntryThatExists) {
    const struct {
        QString name;
        QStringList left;
    } cases[] = {
        {QString(), {QStringLiteral("Anna"), QStringLiteral("Boris")}},
        {QStringLiteral("Nobody"), {QStringLiteral("Anna"), QStringLiteral("Boris")}},
        {QStringLiteral("Anna\\Sub"), {QStringLiteral("Anna"), QStringLiteral("Boris")}},
        {QStringLiteral("anna"), {QStringLiteral("Boris")}},
    };
    for (const auto& c : cases) {
        TempHives fresh;
        putEntry(QStringLiteral("Anna"), {phone(QStringLiteral("7000")), code(1)});
        putEntry(QStringLiteral("Anna\\Sub"), {});  // a key below an entry, as an outside edit could make
        putEntry(QStringLiteral("Boris"), {phone(QStringLiteral("7999")), code(8)});
        DeleteAddressBookEntry(c.name);
        EXPECT_EQ(entryNames(), c.left) << c.name.toStdString();
        // Two names left means nothing was deleted, so the key below Anna must still be there; one
        // left means Anna went and took that key with her.
        EXPECT_EQ(Registry().keyExists(AddressBookEntryKey(QStringLiteral("Anna\\Sub"))), c.left.size() == 2);
    }
}

// Plain code point order would put "анна" after "Егор", since capitals come first there. Here it
// must fall between "Алексей" and "АНТОН".
TEST_F(AddressBookStoreTest, TheListIsInLocaleOrderWithCaseIgnored) {
    putEntry(QStringLiteral("Борис"), {phone(QStringLiteral("7001")), code(8)});
    putEntry(QStringLiteral("анна"), {phone(QStringLiteral("7002")), code(1)});
    putEntry(QStringLiteral("Алексей"), {phone(QStringLiteral("0441")), code(9)});
    putEntry(QStringLiteral("АНТОН"), {code(13)});                                // no Phone value
    putEntry(QStringLiteral("ёжик"), {phone(QStringLiteral("7003")), code(99)});  // a code no operator has
    putEntry(QStringLiteral("Егор"), {phone(QStringLiteral("7004")), code(6)});

    QList<AddressBookRow> rows;
    EXPECT_EQ(LoadAddressBookList(rows), 6);
    // The rows leave their fifth field, the damage text, empty: neither an absent Phone nor a code
    // without an operator counts as damage. The first gives an empty phone, the second empty
    // operator and region names.
    const QList<AddressBookRow> expected = {
        {QStringLiteral("Алексей"), QStringLiteral("0441"), QStringLiteral("КиевСтар"), QStringLiteral("Украина")},
        {QStringLiteral("анна"), QStringLiteral("7002"), QStringLiteral("МТС"), QStringLiteral("Санкт-Петербург")},
        {QStringLiteral("АНТОН"), QString(), QStringLiteral("МТС"), QStringLiteral("Тверь")},
        {QStringLiteral("Борис"), QStringLiteral("7001"), QStringLiteral("БиЛайн"), QStringLiteral("Москва")},
        {QStringLiteral("Егор"), QStringLiteral("7004"), QStringLiteral("Мегафон"), QStringLiteral("Санкт-Петербург")},
        {QStringLiteral("ёжик"), QStringLiteral("7003"), QString(), QString()},
    };
    EXPECT_EQ(rows, expected);
}

// One bad key, written by hand or by an older copy, hides none of the others: it is
// listed with what can be read, and one message names it.
TEST_F(AddressBookStoreTest, ADamagedEntryIsListedWithWhatCanBeReadAndHidesNoOther) {
    putEntry(QStringLiteral("A"), {phone(QStringLiteral("7001")), code(1)});
    putEntry(QStringLiteral("B"), {phone(QStringLiteral("7002"))});
    putEntry(QStringLiteral("C"), {phone(QStringLiteral("7003")), code(2)});
    // Phone has the wrong type here, yet the operator and region must still be read from code 3.
    putEntry(QStringLiteral("D"), {number("Phone", 7), code(3)});
    // A code stored as the text "1" is not converted; it is reported like an absent one.
    putEntry(QStringLiteral("E"), {phone(QStringLiteral("7005")), text("Operator", QStringLiteral("1"))});
    // With no values at all, the message names Operator, because an absent Phone is accepted and
    // an absent Operator is not.
    putEntry(QStringLiteral("F"), {});
    QList<AddressBookRow> rows;
    // The count includes damaged entries, so all six are listed.
    EXPECT_EQ(LoadAddressBookList(rows), 6);
    const QString noCode = QStringLiteral("Invalid data type for 'Operator'");
    const QList<AddressBookRow> expected = {
        {QStringLiteral("A"), QStringLiteral("7001"), QStringLiteral("МТС"), QStringLiteral("Санкт-Петербург")},
        {QStringLiteral("B"), QStringLiteral("7002"), QString(), QString(), noCode},
        {QStringLiteral("C"), QStringLiteral("7003"), QStringLiteral("МТС"), QStringLiteral("Москва")},
        {QStringLiteral("D"), QString(), QStringLiteral("МТС"), QStringLiteral("Великий Новгород"),
         QStringLiteral("Invalid data type for 'Phone'")},
        {QStringLiteral("E"), QStringLiteral("7005"), QString(), QString(), noCode},
        {QStringLiteral("F"), QString(), QString(), QString(), noCode},
    };
    EXPECT_EQ(rows, expected);
    // B, D, E and F are damaged, but the message names only the first of them in list order.
    EXPECT_EQ(AddressBookDamageMessage(rows),
              QStringLiteral("Запись «B» адресной книги повреждена: Invalid data type for 'Operator'"));
    // Removing index 1 takes out B and leaves A, C, D, E, F. The next call drops three rows from
    // index 2, so the sound A and C remain and there is no message.
    rows.remove(1);
    rows.remove(2, 3);
    EXPECT_EQ(AddressBookDamageMessage(rows), QString());
}

TEST_F(AddressBookStoreTest, APartialReadGivesWhatTheEntryHas) {
    putEntry(QStringLiteral("Whole"), {phone(QStringLiteral("7001")), code(9)});
    putEntry(QStringLiteral("NoCode"), {phone(QStringLiteral("7002"))});
    putEntry(QStringLiteral("NumberPhone"), {number("Phone", 7), code(3)});
    const struct {
        const char* name;
        const char* phone;
        // Empty when the code could not be read, which keeps that apart from any number that was
        // really stored.
        std::optional<int> code;
        const char* damage;
    } cases[] = {
        {"whole", "7001", 9, ""},
        {"NoCode", "7002", std::nullopt, "Invalid data type for 'Operator'"},
        {"NumberPhone", "", 3, "Invalid data type for 'Phone'"},
        {"Gone", "", std::nullopt, "Invalid data type for 'Operator'"},
    };
    for (const auto& c : cases) {
        // This read reports a problem in the result's damage field and still hands over the other
        // value. Asking for "whole" finds the stored "Whole".
        const PartialAddressBookEntry entry = ReadPartialAddressBookEntry(QString::fromLatin1(c.name));
        EXPECT_EQ(entry.phone, QString::fromLatin1(c.phone)) << c.name;
        EXPECT_EQ(entry.code, c.code) << c.name;
        EXPECT_EQ(entry.damage, QString::fromLatin1(c.damage)) << c.name;
    }
    // Reading an absent entry must not create its key, or it would then show up in the list.
    EXPECT_FALSE(Registry().keyExists(AddressBookEntryKey(QStringLiteral("Gone"))));
}

// Two spaces separate name, phone and operator, and the region follows in brackets. Without a
// phone both separators remain, giving four spaces; with a code that names no operator the text
// ends after the phone. The name appears as the caller spelled it, not as stored.
TEST_F(AddressBookStoreTest, TheDescriptionHasItsExactSeparators) {
    putEntry(QStringLiteral("Иван Петров"), {phone(QStringLiteral("79001234567")), code(1)});
    putEntry(QStringLiteral("Без номера"), {code(7)});
    putEntry(QStringLiteral("Чужой"), {phone(QStringLiteral("7900")), code(0)});
    const struct {
        QString name;
        QString description;
    } cases[] = {
        {QStringLiteral("Иван Петров"), QStringLiteral("Иван Петров  79001234567  МТС (Санкт-Петербург)")},
        {QStringLiteral("без НОМЕРА"), QStringLiteral("без НОМЕРА    Мегафон (Москва)")},
        {QStringLiteral("Чужой"), QStringLiteral("Чужой  7900")},
    };
    for (const auto& c : cases) {
        QString phoneText, operatorName, regionName, description;
        ReadAddressBookEntry(c.name, phoneText, operatorName, regionName, description);
        EXPECT_EQ(description, c.description);
    }
}

// The counterpart of the partial read: here the same damage makes the call fail, with the same
// wording, and yields no description.
TEST_F(AddressBookStoreTest, ReadingAnUnreadableEntryFailsNamingTheValue) {
    putEntry(QStringLiteral("TextCode"), {phone(QStringLiteral("7")), text("Operator", QStringLiteral("1"))});
    // The code is valid in this entry, so the failure can only come from Phone.
    putEntry(QStringLiteral("NumberPhone"), {number("Phone", 7), code(1)});
    putEntry(QStringLiteral("NoValues"), {});
    const struct {
        const char* name;
        const char* failure;
    } cases[] = {
        {"Missing", "Invalid data type for 'Operator'"},
        {"NoValues", "Invalid data type for 'Operator'"},
        {"TextCode", "Invalid data type for 'Operator'"},
        {"NumberPhone", "Invalid data type for 'Phone'"},
    };
    for (const auto& c : cases) {
        QString phoneText, operatorName, regionName, description;
        EXPECT_EQ(FailureOf([&] {
                      ReadAddressBookEntry(QString::fromLatin1(c.name), phoneText, operatorName, regionName,
                                           description);
                  }),
                  QString::fromLatin1(c.failure))
            << c.name;
    }
    EXPECT_FALSE(Registry().keyExists(AddressBookEntryKey(QStringLiteral("Missing"))));
}

// A backslash separates keys in a registry path, so such a name would address a key inside another
// entry. The length limit is tested on both sides: 256 characters are refused here and 255
// accepted at the end.
TEST_F(AddressBookStoreTest, NamesThatCannotBeOneKeyAreRefusedBeforeAnythingIsWritten) {
    putEntry(QStringLiteral("Old"), {phone(QStringLiteral("7000")), code(1)});
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("Имя абонента не может быть пустым.")},
        {QStringLiteral("Иван\\Петров"), QStringLiteral("Имя абонента не может содержать обратную косую черту «\\».")},
        {QString(256, QLatin1Char('x')), QStringLiteral("Имя абонента не может быть длиннее 255 символов.")},
    };
    for (const auto& c : cases) {
        // Adding, renaming and the plain name check must all give the same message, so a caller
        // can test a name beforehand and show what the change would have said.
        EXPECT_EQ(FailureOf([&] { AddAddressBookEntry(dialogs, c.name, QStringLiteral("7"), 1); }), c.message);
        EXPECT_EQ(
            FailureOf([&] { RenameAddressBookEntry(dialogs, c.name, QStringLiteral("Old"), QStringLiteral("7"), 1); }),
            c.message);
        EXPECT_EQ(AddressBookNameProblem(c.name), c.message);
    }
    // Checked after all the refused calls and before the valid add below, which puts a second name
    // in the book.
    EXPECT_EQ(entryNames(), QStringList{QStringLiteral("Old")});
    EXPECT_EQ(entry(QStringLiteral("Old")), QStringLiteral("7000/1"));
    EXPECT_TRUE(AddAddressBookEntry(dialogs, QString(255, QLatin1Char('x')), QStringLiteral("7"), 1));
}

TEST_F(AddressBookStoreTest, ACodeThatNamesNoOperatorIsNeverStored) {
    // 99 can be present in a book written from outside, where the list shows it without names, but
    // the store itself refuses to write it.
    for (const int badCode : {0, 15, -1, 99, 1000}) {
        EXPECT_EQ(FailureOf([&] { AddAddressBookEntry(dialogs, QStringLiteral("New"), QStringLiteral("7"), badCode); }),
                  UnknownOperatorMessage());
    }
    // A refused add must not leave even an empty key behind, as that would be listed as a damaged
    // entry.
    EXPECT_TRUE(entryNames().isEmpty());
    // The id of a user's gateway is stored as any OperatorCode is.
    EXPECT_TRUE(AddAddressBookEntry(dialogs, QStringLiteral("Gateway"), QStringLiteral("4915112345678"), 101));
    EXPECT_EQ(entry(QStringLiteral("Gateway")), QStringLiteral("4915112345678/101"));
}
