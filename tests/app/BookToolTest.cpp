// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BookTool.h"
#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "platform/registry/Registry.h"
#include "support/DamagedHive.h"
#include "support/FileBytes.h"
#include "support/RunProgram.h"
#include "support/TempHives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <ostream>

// Texts shown as text when an expectation fails.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Records what the command writes; gives `input` as standard input.
class RecordingConsole : public BookConsole {
public:
    // The result stands for a write that worked, so through this console a command never meets a
    // full or closed standard output. That failure is tested with the program itself, writing to
    // /dev/full.
    bool out(const QString& text) override {
        output += text;
        return true;
    }
    // Bytes go to both members: outputBytes keeps them exactly for comparing with a file, and
    // output gets them decoded as UTF-8, so that a check for empty output covers this way of
    // writing too.
    bool outBytes(const QByteArray& bytes) override {
        outputBytes += bytes;
        output += QString::fromUtf8(bytes);
        return true;
    }
    void err(const QString& text) override { errors += text; }
    // Reading uses nothing up: a second call gives the same bytes again, at most `limit` of them.
    QByteArray readInput(qint64 limit) override { return input.left(limit); }

    QString output;
    QByteArray outputBytes;
    QString errors;
    // run() does not clear it, so a test sets it once before the command.
    QByteArray input;
};

// One address book entry as addEntries() stores it in the registry, below the level of the
// commands under test.
struct Entry {
    QString name;
    QString phone;
    // The number stored as the operator value. In these tests 2 is listed as "МТС (Москва)", 8 as
    // "БиЛайн (Москва)" and 130 as the gateway that smallBook() adds.
    int code = 0;
    QString groups;  // the Groups value; none when empty
};

// Runs commands inside the test process against a registry filled by the helpers below. GoogleTest
// builds a new fixture for each test, so the console and its input start empty.
class BookToolTest : public ::testing::Test {
protected:
    TempHives hives;
    RecordingConsole console;

    // Clears what the last command wrote, so that expectations see one command at a time.
    // listing() comes through here too: check a command's output and errors before calling it.
    int run(const QStringList& args) {
        console.output.clear();
        console.outputBytes.clear();
        console.errors.clear();
        return RunBookCommand(args, console);
    }

    // Writes straight to the registry, which lets a test store what a command might refuse. A name
    // already there gets the new phone and code. These helpers return void because the ASSERT
    // macros need that, and a failed ASSERT leaves the helper, not the test that called it.
    static void addEntries(const QList<Entry>& entries) {
        for (const Entry& entry : entries) {
            Registry reg;
            ASSERT_TRUE(reg.openKey(AddressBookEntryKey(entry.name), true));
            reg.writeString(kPhoneValue, entry.phone);
            reg.writeInteger(kOperatorValue, entry.code);
            // With no groups the value is not written at all. An entry that already had one
            // therefore keeps it; call emptyBook() first where that matters.
            if (!entry.groups.isEmpty()) reg.writeString(kGroupsValue, entry.groups);
        }
    }

    // A group is one registry value: its name is the kind in decimal and its data the caption, so
    // {101, "Друзья"} becomes value "101" holding "Друзья". Groups already there stay.
    static void addGroups(const QList<NavigationGroup>& groups) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups"), true));
        for (const NavigationGroup& group : groups) reg.writeString(QString::number(group.kind), group.caption);
    }

    void addGateway(const QString& json) const {
        ASSERT_TRUE(QDir().mkpath(hives.gatewaysDir()));
        QFile file(hives.gatewaysDir() + QStringLiteral("/mine.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.toUtf8());
    }

    // Uses EXPECT where addGateway() uses ASSERT, because a function that returns a value cannot
    // hold an ASSERT. The file is closed, and so flushed, when `file` goes out of scope, before
    // the caller gets the path.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = hives.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The book as `list` shows it, the one view a user has of all of it.
    QString listing() {
        // Expects exit code 0, so it does not suit a book with a damaged entry, for which `list`
        // exits with 1. It also replaces the console texts of the command before it.
        EXPECT_EQ(run({"list"}), 0) << console.errors.toStdString();
        return console.output;
    }

    // The book empty again, as a case of a table starts.
    static void emptyBook() {
        // Takes away the entries alone. The groups and the gateway file stay, which the export and
        // import round trip relies on to get its captions back.
        Registry reg;
        reg.deleteKey(AddressBookKey());
    }

    // A book of three entries, two groups and a user's gateway.
    void smallBook() {
        // The id is the code that Ганс is stored with below, which is how "Мой шлюз" comes to
        // stand in his row.
        addGateway(QStringLiteral(R"({"id": 130, "name": "Мой шлюз", "url": "http://127.0.0.1:9/?to={number}&m={text}"})"));
        addGroups({{101, QStringLiteral("Друзья")}, {102, QStringLiteral("Работа")}});
        // Stored in an order other than the sorted one, so that a listing shows its own sorting.
        // Анна holds kind 777, for which there is no group: it has to appear as a number and
        // survive changes to her other groups.
        addEntries({{QStringLiteral("Иван Петров"), QStringLiteral("79161234567"), 2, QStringLiteral("101,102")},
                    {QStringLiteral("Анна"), QStringLiteral("79211234567"), 1, QStringLiteral("102,777")},
                    {QStringLiteral("Ганс"), QStringLiteral("4915112345678"), 130, QString()}});
    }
};

}  // namespace

TEST_F(BookToolTest, BadCommandLinesAreUsageErrorsThatChangeNothing) {
    smallBook();
    // Taken before the cases, as each run() clears the console.
    const QString before = listing();
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{}, "Не задана команда"},
        {{"frobnicate"}, "Неизвестная команда «frobnicate»"},
        {{"group"}, "После group укажите list, members, add или remove"},
        {{"group", "rename", "101"}, "Неизвестная команда group «rename»"},
        {{"list", "--gateway", "1"}, "Неизвестный параметр --gateway для команды list"},
        {{"list", "extra"}, "Лишний аргумент «extra»"},
        {{"list", "--json=yes"}, "--json не принимает значения"},
        {{"list", "--json", "--json"}, "Параметр --json задан дважды"},
        {{"import", "book.vcf"}, "Укажите, куда пойдут номера"},
        {{"import", "--gateway", "1"}, "Не задан файл"},
        {{"import", "book.vcf", "--gateway"}, "Для --gateway нужно значение"},
        {{"import", "book.vcf", "--gateway", "1", "--gateway=2"}, "Параметр --gateway задан дважды"},
        {{"import", "book.vcf", "--gateway", "1", "--on-conflict", "merge"},
         "--on-conflict принимает skip, replace или rename, а не «merge»"},
        {{"import", "book.vcf", "--gateway", "1", "--format", "csv"}, "Неизвестный параметр --format для команды import"},
        {{"export", "-", "--format=xml"}, "--format принимает vcf или csv, а не «xml»"},
        {{"export", "a.vcf", "b.vcf"}, "Лишний аргумент «b.vcf»"},
        {{"export", "--dry-run", "a.vcf"}, "Неизвестный параметр --dry-run для команды export"},
        {{"group", "members"}, "Не задана группа"},
        {{"group", "members", "101", "Анна"}, "Лишний аргумент «Анна»"},
        {{"group", "add", "101"}, "Не заданы записи"},
        {{"group", "remove", "101", "--json"}, "Неизвестный параметр --json для команды group remove"},
    };
    // All cases share one contract: exit code 2, the reason somewhere in standard error, the
    // pointer to --help as its last line, and nothing on standard output.
    for (const auto& c : cases) {
        const std::string args = c.args.join(' ').toStdString();
        EXPECT_EQ(run(c.args), 2) << args;
        EXPECT_TRUE(console.errors.contains(QString::fromUtf8(c.error))) << args << ": " << console.errors.toStdString();
        EXPECT_TRUE(console.errors.endsWith(QStringLiteral("Справка: zelvano-book --help\n"))) << args;
        EXPECT_TRUE(console.output.isEmpty()) << args;
    }
    // Compared once after the whole table, so a difference here tells that some case changed the
    // book but not which one.
    EXPECT_EQ(listing(), before);
}

TEST_F(BookToolTest, HelpAndVersionWinOverTheRestOfTheLine) {
    // The last two lines would be usage errors without the help option: one lacks a group and
    // entries, the other has an unknown option. The request for help has to be found before either
    // is complained about.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"group", "add", "-h"},
                                    QStringList{"import", "--frobnicate", "--help"}}) {
        EXPECT_EQ(run(args), 0) << args.join(' ').toStdString();
        EXPECT_TRUE(console.output.startsWith(QStringLiteral("Использование:\n  zelvano-book list [--json]\n")));
    }
    EXPECT_EQ(run({"list", "--version"}), 0);
    // The version macro is a string literal that the compiler joins with its neighbours, so the
    // expected text follows the build's version.
    EXPECT_EQ(console.output, QStringLiteral("zelvano-book " ZELVANO_VERSION_TEXT "\n"));
    // After "--" it is a group's caption, not a request for help.
    EXPECT_EQ(run({"group", "members", "--", "--help"}), 2);
    // The caption is looked up like any other and not found, hence exit code 2 and a message about
    // groups.
    EXPECT_TRUE(console.errors.startsWith(QStringLiteral("Группы «--help» нет."))) << console.errors.toStdString();
}

TEST_F(BookToolTest, ListShowsEveryEntryWithItsGatewayAndGroups) {
    smallBook();
    // A name from another program's file holds what a terminal would act on.
    addEntries({{QStringLiteral("Злой\t\x1b]0;pwned\x07"), QStringLiteral("79031234567"), 8, QString()}});
    EXPECT_EQ(run({"list"}), 0);
    // Four columns parted by tabs, the last one present even when empty. Control characters in a
    // name become \x and two hex digits: the tab in "Злой" turns into \x09, and so cannot pass for
    // a column break. Kind 777 has no caption and is shown as its number.
    EXPECT_EQ(console.output, QStringLiteral("Анна\t79211234567\tМТС (Санкт-Петербург)\tРабота, 777\n"
                                             "Ганс\t4915112345678\tМой шлюз\t\n"
                                             "Злой\\x09\\x1b]0;pwned\\x07\t79031234567\tБиЛайн (Москва)\t\n"
                                             "Иван Петров\t79161234567\tМТС (Москва)\tДрузья, Работа\n"));
    EXPECT_EQ(console.errors, QString());

    EXPECT_EQ(run({"list", "--json"}), 0);
    EXPECT_EQ(console.output,
              QStringLiteral(
                  R"j({"name":"Анна","number":"79211234567","gateway":"МТС (Санкт-Петербург)","groups":["Работа","777"]})j"
                  "\n"
                  R"j({"name":"Ганс","number":"4915112345678","gateway":"Мой шлюз","groups":[]})j"
                  "\n"
                  R"j({"name":"Злой\u0009\u001b]0;pwned\u0007","number":"79031234567","gateway":"БиЛайн (Москва)","groups":[]})j"
                  "\n"
                  R"j({"name":"Иван Петров","number":"79161234567","gateway":"МТС (Москва)","groups":["Друзья","Работа"]})j"
                  "\n"));
}

TEST_F(BookToolTest, ListOfADamagedEntryShowsWhatCanBeReadAndFails) {
    smallBook();
    Registry reg;
    ASSERT_TRUE(reg.openKey(AddressBookEntryKey(QStringLiteral("Борис")), true));
    reg.writeString(kPhoneValue, QStringLiteral("79001112233"));
    // Text where the other entries have an integer makes this one value unreadable while the phone
    // beside it is intact.
    reg.writeString(kOperatorValue, QStringLiteral("два"));
    EXPECT_EQ(run({"list"}), 1);
    // The row is still printed with its number, and the gateway column is left empty. The next
    // check shows that an entry listed after the damaged one is not lost either.
    EXPECT_TRUE(console.output.contains(QStringLiteral("Борис\t79001112233\t\t\n"))) << console.output.toStdString();
    EXPECT_TRUE(console.output.contains(QStringLiteral("Ганс\t4915112345678\tМой шлюз\t\n")));
    EXPECT_TRUE(console.errors.startsWith(QStringLiteral("Запись «Борис»"))) << console.errors.toStdString();
}

TEST_F(BookToolTest, GroupMembershipChangesByCaptionOrKind) {
    smallBook();
    EXPECT_EQ(run({"group", "list"}), 0);
    // Kind, caption and number of members. Иван Петров is in both groups and Анна in 102. Her kind
    // 777 makes no row, as there is no such group.
    EXPECT_EQ(console.output, QStringLiteral("101\tДрузья\t1\n102\tРабота\t2\n"));

    // Names and captions with letter case ignored; the entry keeps its stored name.
    EXPECT_EQ(run({"group", "add", "друзья", "АННА", "ганс", "Иван Петров"}), 0) << console.errors.toStdString();
    // The message gives the entries in the order of the command line, in their stored spelling:
    // "АННА" was typed and "Анна" is reported. Иван Петров is named although he was in the group
    // already.
    EXPECT_EQ(console.output, QStringLiteral("В группу «Друзья» включены: Анна, Ганс, Иван Петров\n"));
    EXPECT_EQ(run({"group", "members", "101"}), 0);
    EXPECT_EQ(console.output, QStringLiteral("Анна\nГанс\nИван Петров\n"));
    // The kinds the entry held before stay as they were, the one it cannot name too.
    EXPECT_EQ(EntryGroups(QStringLiteral("Анна")), (QList<int>{102, 777, 101}));

    EXPECT_EQ(run({"group", "remove", "Работа", "Иван Петров", "Анна"}), 0) << console.errors.toStdString();
    // Again the order of the command line, which here differs from the order of the book.
    EXPECT_EQ(console.output, QStringLiteral("Из группы «Работа» исключены: Иван Петров, Анна\n"));
    EXPECT_EQ(run({"group", "members", "Работа"}), 0);
    // A group without members prints nothing and is no error. It stays in the group list with a
    // count of 0.
    EXPECT_EQ(console.output, QString());
    EXPECT_EQ(run({"group", "list"}), 0);
    // Three and not four for "Друзья": Иван Петров held 101 before the command named him, and
    // adding him again did not count him twice.
    EXPECT_EQ(console.output, QStringLiteral("101\tДрузья\t3\n102\tРабота\t0\n"));
}

TEST_F(BookToolTest, WhatIsNotThereChangesNothing) {
    smallBook();
    // These captions differ in letter case alone. As captions are matched with case ignored,
    // "семья" fits both, and the command has to ask for a number instead of picking one.
    addGroups({{103, QStringLiteral("Семья")}, {104, QStringLiteral("семья")}});
    const QString before = listing();
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"group", "add", "Соседи", "Анна"},
         "Группы «Соседи» нет. zelvano-book только включает записи в группы и исключает из них, а сами группы "
         "создаёт zelvano-reg, например:\n  zelvano-reg add 'HKCU\\SOFTWARE\\Zelvano\\Groups' /v 100 /d 'Соседи' /f\n"},
        {{"group", "members", "105"}, "Группы «105» нет."},
        {{"group", "members", "семья"}, "Групп с названием «семья» несколько (103 и 104): укажите номер\n"},
        // One name the book lacks, and the others stay as they were too.
        {{"group", "add", "101", "Анна", "Пётр"}, "Записи «Пётр» нет в записной книжке\n"},
    };
    for (const auto& c : cases) {
        const std::string args = c.args.join(' ').toStdString();
        EXPECT_EQ(run(c.args), 2) << args;
        // Compares the beginning only, so a case may give the first sentence of a longer message.
        EXPECT_TRUE(console.errors.startsWith(QString::fromUtf8(c.error))) << args << ": " << console.errors.toStdString();
    }
    // This also covers the last case: Анна exists, and had she been added before the missing Пётр
    // was noticed, her row would now show "Друзья".
    EXPECT_EQ(listing(), before);
}

TEST_F(BookToolTest, ADamagedRegistryIsNamedAndLeftAsItIs) {
    // From here on listing() is of no use, as `list` fails too. The test compares the bytes of the
    // registry file instead.
    PutDamagedHive();
    for (const QStringList& args :
         {QStringList{"list"}, QStringList{"group", "list"}, QStringList{"export", "-"}}) {
        EXPECT_EQ(run(args), 1) << args.join(' ').toStdString();
        // The whole of standard error is this one message, the same for each command, and no part
        // of a table or vCard is written before it.
        EXPECT_EQ(console.errors, DamagedHiveMessage(RootKey::CurrentUser) + QLatin1Char('\n'));
        EXPECT_TRUE(console.output.isEmpty());
    }
    EXPECT_EQ(FileBytes(Registry::hivePath(RootKey::CurrentUser)), kDamagedHiveBytes);
}

namespace {

// A phone's export: a card with a mobile and a work number and two categories, one of
// them no group; a card with a number no rule takes and a fax.
const QByteArray kPhoneExport =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "FN:Иван Петров\r\n"
    "TEL;TYPE=CELL:+7 (916) 123-45-67\r\n"
    "TEL;TYPE=WORK:8 916 765-43-21\r\n"
    "CATEGORIES:Друзья,Соседи\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "FN:Пётр\r\n"
    "TEL;TYPE=CELL:12\r\n"
    "TEL;TYPE=FAX:+7 495 111-22-33\r\n"
    "END:VCARD\r\n";

}  // namespace

TEST_F(BookToolTest, ImportPrintsItsPlanAndDryRunWritesNothing) {
    // "Соседи" from the card's categories is left without a group on purpose, to see it reported
    // and not created.
    addGroups({{101, QStringLiteral("Друзья")}});
    const QString file = writeFile(QStringLiteral("phone.vcf"), kPhoneExport);
    // Both runs below must print these rows, since "мтс" with the city Москва and the number 2
    // name the same gateway. The card gives two numbers, so each entry's name gets its kind of
    // phone. 8 916 765-43-21 becomes 79167654321: the leading 8 is turned into 7.
    const QString plan = QStringLiteral(
        "добавить\tИван Петров (моб.)\t79161234567\tМТС (Москва)\tДрузья\n"
        "добавить\tИван Петров (раб.)\t79167654321\tМТС (Москва)\tДрузья\n");

    EXPECT_EQ(run({"import", file, "--gateway", "мтс", "--city=Москва", "--dry-run"}), 0) << console.errors.toStdString();
    EXPECT_TRUE(console.output.startsWith(QStringLiteral("vCard 3.0, контактов: 2\n"))) << console.output.toStdString();
    EXPECT_TRUE(console.output.endsWith(plan + QStringLiteral("Ничего не записано: --dry-run\n")))
        << console.output.toStdString();
    // Without SkipEmptyParts the final line end would add an empty fourth element.
    const QStringList errors = console.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(errors.size(), 3) << console.errors.toStdString();
    EXPECT_TRUE(errors[0].startsWith(file + QStringLiteral(", строка 8: пропущено: Пётр, номер «12»: ")));
    EXPECT_EQ(errors[1], file + QStringLiteral(", строка 8: пропущено: Пётр, номер «+7 495 111-22-33»: номер факса"));
    EXPECT_EQ(errors[2], QStringLiteral("Групп нет, записи в них не включены (группы создаёт zelvano-reg): Соседи"));
    // Skipped numbers and a missing group leave the exit code at 0, so an empty book is what shows
    // that the dry run wrote nothing.
    EXPECT_EQ(listing(), QString());

    EXPECT_EQ(run({"import", file, "--gateway", "2"}), 0) << console.errors.toStdString();
    EXPECT_TRUE(console.output.endsWith(plan + QStringLiteral("Записано: добавлено 2, заменено 0\n")))
        << console.output.toStdString();
    EXPECT_EQ(listing(), QStringLiteral("Иван Петров (моб.)\t79161234567\tМТС (Москва)\tДрузья\n"
                                        "Иван Петров (раб.)\t79167654321\tМТС (Москва)\tДрузья\n"));
}

TEST_F(BookToolTest, ANameTheBookHasIsSkippedReplacedOrRenamedAsAsked) {
    // A card with one number, so the entry is called plainly "Анна" and collides with the one in
    // the book. It names no categories, which matters for what "replace" does with the groups.
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Анна;;;\r\nFN:Анна\r\nTEL;CELL:8 903 123-45-67\r\nEND:VCARD\r\n";
    const QString file = writeFile(QStringLiteral("anna.vcf"), card);
    // With "replace" the phone and gateway change while the entry's groups stay "Работа, 777",
    // though the plan's groups column, which shows what the card brings, is empty. With "rename"
    // the old entry is untouched and the new one becomes "Анна (2)".
    const struct {
        const char* onConflict;
        const char* planned;  // the plan's line, empty when nothing is written
        const char* written;  // its last line
        const char* skipped;  // standard error
        const char* book;     // the book's entries named Анна afterwards
    } cases[] = {
        {"skip", "", "Записано: добавлено 0, заменено 0\n",
         ", строка 1: пропущено: Анна, номер «8 903 123-45-67»: уже есть в книге\n",
         "Анна\t79211234567\tМТС (Санкт-Петербург)\tРабота, 777\n"},
        {"replace", "заменить\tАнна\t79031234567\tБиЛайн (Москва)\t\n", "Записано: добавлено 0, заменено 1\n", "",
         "Анна\t79031234567\tБиЛайн (Москва)\tРабота, 777\n"},
        {"rename", "добавить\tАнна (2)\t79031234567\tБиЛайн (Москва)\t\n", "Записано: добавлено 1, заменено 0\n", "",
         "Анна\t79211234567\tМТС (Санкт-Петербург)\tРабота, 777\nАнна (2)\t79031234567\tБиЛайн (Москва)\t\n"},
    };
    for (const auto& c : cases) {
        // smallBook() overwrites its own three entries but removes none, so an entry added by one
        // case would otherwise be found by the next.
        emptyBook();
        smallBook();
        EXPECT_EQ(run({"import", file, "--gateway", "8", "--on-conflict", c.onConflict}), 0) << c.onConflict;
        EXPECT_EQ(console.output, QStringLiteral("vCard 2.1, контактов: 1\n") + QString::fromUtf8(c.planned) +
                                      QString::fromUtf8(c.written))
            << c.onConflict;
        // An empty `skipped` means that standard error must be empty; otherwise the message starts
        // with the file's path, known only at run time.
        EXPECT_EQ(console.errors, *c.skipped ? file + QString::fromUtf8(c.skipped) : QString()) << c.onConflict;
        QStringList anna;
        // Runs `list` and so overwrites the console, which is why the expectations on the import
        // come first. The prefix also matches "Анна (2)", and the line end that split() took away
        // is put back.
        for (const QString& line : listing().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.startsWith(QStringLiteral("Анна"))) anna << line + QLatin1Char('\n');
        EXPECT_EQ(anna.join(QString()), QString::fromUtf8(c.book)) << c.onConflict;
    }
}

TEST_F(BookToolTest, ImportReadsStandardInputForADash) {
    console.input = kPhoneExport;
    EXPECT_EQ(run({"import", "-", "--gateway", "2", "--on-conflict", "rename"}), 0) << console.errors.toStdString();
    // Standard input has no path, so messages name it in words where a file's path would stand.
    EXPECT_TRUE(console.errors.startsWith(QStringLiteral("стандартный ввод, строка 8: пропущено: Пётр")))
        << console.errors.toStdString();
    // No groups were added in this test, so the groups column is empty despite the card's
    // categories. No name was taken either, so "rename" added no number to them.
    EXPECT_EQ(listing(), QStringLiteral("Иван Петров (моб.)\t79161234567\tМТС (Москва)\t\n"
                                        "Иван Петров (раб.)\t79167654321\tМТС (Москва)\t\n"));
}

TEST_F(BookToolTest, AnImportThatCannotBeDoneWritesNothing) {
    smallBook();
    const QString before = listing();
    // Cut before the last END:VCARD, which leaves the first card complete. The unchanged listing
    // at the end shows that its two numbers are not written when a later card is broken.
    const QString unterminated = writeFile(QStringLiteral("cut.vcf"), kPhoneExport.left(kPhoneExport.lastIndexOf("END:VCARD")));
    const QString missing = hives.path() + QStringLiteral("/missing.vcf");
    const struct {
        QStringList args;
        // 1 when the file cannot be read or understood, 2 when the command line is at fault.
        int exitCode;
        QString error;  // how standard error begins
    } cases[] = {
        {{"import", unterminated, "--gateway", "2"}, 1, unterminated + QStringLiteral(", строка ")},
        {{"import", missing, "--gateway", "2"}, 1, missing},
        // What the command line names is checked before the file is read.
        {{"import", missing, "--gateway", "Нет такого"}, 2, QString()},
        {{"import", missing, "--gateway", "МТС"}, 2, QStringLiteral("У оператора МТС укажите город")},
        {{"import", missing, "--gateway", "2", "--city", "Москва"}, 2, QStringLiteral("--city не нужен")},
    };
    for (const auto& c : cases) {
        const std::string args = c.args.join(' ').toStdString();
        EXPECT_EQ(run(c.args), c.exitCode) << args << ": " << console.errors.toStdString();
        EXPECT_TRUE(console.errors.startsWith(c.error)) << args << ": " << console.errors.toStdString();
        // No plan is printed either, not even for the card that could be read.
        EXPECT_TRUE(console.output.isEmpty()) << args;
    }
    EXPECT_EQ(listing(), before);
}

TEST_F(BookToolTest, ExportTakesItsFormatFromTheOptionElseTheExtension) {
    smallBook();
    // The extension counts in any letter case, as "book.CSV" shows; a name without one gives a
    // vCard, and an option beats the extension. The last case must stay last: it leaves CSV in
    // book.vcf, which the comparison with standard output uses.
    const struct {
        QString file;
        QStringList options;
        const char* begins;
    } cases[] = {
        {QStringLiteral("book.vcf"), {}, "BEGIN:VCARD\r\nVERSION:4.0\r\n"},
        {QStringLiteral("book.CSV"), {}, "\xEF\xBB\xBFИмя,Телефон,Оператор,Группы"},
        {QStringLiteral("book"), {}, "BEGIN:VCARD\r\n"},
        {QStringLiteral("book.csv"), {"--format", "vcf"}, "BEGIN:VCARD\r\n"},
        {QStringLiteral("book.vcf"), {"--format=csv"}, "\xEF\xBB\xBFИмя,"},
    };
    for (const auto& c : cases) {
        const QString path = hives.path() + QLatin1Char('/') + c.file;
        // "book.vcf" occurs twice in the table, and a file left by the earlier case must not pass
        // for this one's.
        QFile::remove(path);
        EXPECT_EQ(run(QStringList{"export", path} + c.options), 0) << console.errors.toStdString();
        EXPECT_TRUE(FileBytes(path).startsWith(c.begins)) << c.file.toStdString();
        EXPECT_TRUE(FileBytes(path).contains("79161234567")) << c.file.toStdString();
    }
    // The same bytes on standard output as in the file the last case wrote.
    EXPECT_EQ(run({"export", "-", "--format", "csv"}), 0);
    // book.vcf holds CSV at this point, hence the csv format in the command above.
    EXPECT_EQ(console.outputBytes, FileBytes(hives.path() + QStringLiteral("/book.vcf")));

    // Where no file can be written, the reason in Russian, and nothing there afterwards.
    const QString folder = hives.path() + QStringLiteral("/folder.vcf");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString nowhere = hives.path() + QStringLiteral("/missing/book.vcf");
    // Uses the file written above as if it were a folder, which gives a reason other than that of
    // a folder that does not exist.
    const QString underFile = hives.path() + QStringLiteral("/book.vcf/book.vcf");
    const struct {
        QString path;
        QString reason;
    } unwritable[] = {
        {folder, QStringLiteral("это папка, а не файл")},
        {nowhere, QStringLiteral("нет папки «%1/missing»").arg(hives.path())},
        {underFile, QStringLiteral("часть пути — не папка")},
    };
    for (const auto& c : unwritable) {
        EXPECT_EQ(run({"export", c.path}), 1);
        // Both texts are given to one arg() call, which fills them in together; a percent sign in
        // the path is then not taken for a placeholder.
        EXPECT_EQ(console.errors, QStringLiteral("Не удалось записать файл «%1»: %2\n").arg(c.path, c.reason));
    }
    // The missing folder is not created to make room for the file, and the folder in the way is
    // neither replaced nor removed.
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(BookToolTest, AnExportedBookImportsIntoAnEmptyBookAsItWas) {
    for (const char* format : {"vcf", "csv"}) {
        emptyBook();
        smallBook();
        // Every entry in groups that exist, so that the book can come back whole.
        addEntries({{QStringLiteral("Анна"), QStringLiteral("79211234567"), 1, QStringLiteral("102")}});
        const QString before = listing();
        const QString file = hives.path() + QStringLiteral("/book.") + QLatin1String(format);
        // An ASSERT, as the import has nothing to show without the file.
        ASSERT_EQ(run({"export", file}), 0) << format << console.errors.toStdString();
        emptyBook();
        ASSERT_EQ(listing(), QString());
        // The book's entries use gateways 2, 1 and 130. Gateway 14 is none of them, so an equal
        // listing proves that each gateway came from the file and not from this option.
        EXPECT_EQ(run({"import", file, "--gateway", "14"}), 0) << format << console.errors.toStdString();
        // Nothing skipped and no group missing; exit code 0 alone would not tell, as an import
        // with skipped numbers ends with 0 too.
        EXPECT_EQ(console.errors, QString()) << format;
        EXPECT_EQ(listing(), before) << format;
    }
}

TEST_F(BookToolTest, TheProgramWritesTablesAndFilesAsTheyAreAndNoControlCharacter) {
    smallBook();
    addEntries({{QStringLiteral("Злой\x1b[31m"), QStringLiteral("79031234567"), 8, QString()}});
    const FinishedProgram listed = RunProgram(QStringLiteral(ZELVANO_BOOK), {"list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The leading line end pins the match to the start of a row.
    EXPECT_TRUE(listed.out.contains(QStringLiteral("\nЗлой\\x1b[31m\t79031234567\tБиЛайн (Москва)\t\n")))
        << listed.out.toStdString();

    // A vCard's CR LF line ends are the file's, not characters to write out.
    ASSERT_EQ(run({"export", "-"}), 0);
    const FinishedProgram exported = RunProgram(QStringLiteral(ZELVANO_BOOK), {"export", "-"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // The command run in this process gives the expected bytes, and the program's output must
    // equal them with CR LF kept.
    EXPECT_EQ(exported.out.toUtf8(), console.outputBytes);

    // Every write to /dev/full fails as if the disk were full, so the loss of output has to be
    // noticed by the program itself.
    const FinishedProgram full = RunProgram(QStringLiteral(ZELVANO_BOOK), {"list"},
                                            QProcessEnvironment::systemEnvironment(), QString(), "/dev/full");
    EXPECT_EQ(full.exitCode, 1);
    // The message quotes the first line that could not be written, and Анна comes first in the
    // listing.
    EXPECT_TRUE(full.err.startsWith(QStringLiteral("Не удалось записать в стандартный вывод «Анна"))) << full.err.toStdString();
}

TEST_F(BookToolTest, TheProgramImportsStandardInput) {
    QProcess process;
    process.start(QStringLiteral(ZELVANO_BOOK), {"import", "-", "--gateway", "2"});
    ASSERT_TRUE(process.waitForStarted());
    process.write(kPhoneExport);
    // Sends the end of input once the written bytes are through. Without it a program that reads
    // standard input to its end would go on waiting until the timeout.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30'000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Read back in the test process, which shows that the program wrote to the same registry the
    // fixture uses.
    EXPECT_EQ(listing(), QStringLiteral("Иван Петров (моб.)\t79161234567\tМТС (Москва)\t\n"
                                        "Иван Петров (раб.)\t79167654321\tМТС (Москва)\t\n"));
}
