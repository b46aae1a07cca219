// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/NumberRules.h"
#include "addressbook/UnitConsts.h"
#include "gateways/UserGateway.h"
#include "platform/HelpFile.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "support/TempHives.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Takes the help file from markup to lookup: parsing into a title and ordered topics, the messages
// for malformed text, loading by path and the search through directories. Two tests load the file
// named by ZELVANO_HELP_FILE and compare it with the operator catalogue and the number rules, so a
// change to those tables or limits needs the same change in the help text. The parser reports a
// failure by throwing, which is turned into a plain string here so that a table of expected
// messages can be compared with it.
QString failureOf(const QString& text) {
    try {
        ParseHelpFile(text);
    } catch (const ZelvanoError& e) {
        return e.message();
    }
    // Equal to none of the expected messages, so a text that parses by mistake fails the
    // comparison.
    return QStringLiteral("<no failure>");
}

// Makes an empty file. Opening for writing creates the file but not its folders, so these are made
// first.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed ASSERT returns from this function only, which must be void for that; the calling
    // test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(HelpFile, ReadsTopicsInFileOrderWithTheirBodies) {
    // One text holds the awkward cases: a comment that names the root element, topics out of
    // numeric order, stray text between them, both kinds of quotes, a repeated attribute and
    // escaped characters.
    const HelpFile file = ParseHelpFile(QStringLiteral(
        "<!-- a comment about <zelvano-help> -->\n<zelvano-help title=\"Справка &amp; помощь\">\n"
        "<topic context=\"20\" title=\"Второй\">\n<p>два <a href=\"topic:10\">к первому</a></p>\n</topic>\n"
        "ignored\n<topic title='x' context=\"10\" title=\"Первый &quot;один&quot;\"><p>один</p></topic>\n"
        "</zelvano-help>"));
    EXPECT_EQ(file.title, QStringLiteral("Справка & помощь"));
    ASSERT_EQ(file.topics.size(), 2);
    EXPECT_EQ(file.topics[0].context, 20);
    // The body keeps its markup but loses the line breaks next to the topic's tags.
    EXPECT_EQ(file.topics[0].body, QStringLiteral("<p>два <a href=\"topic:10\">к первому</a></p>"));
    // The title is given twice, first as x; the later one wins, with its entities decoded.
    EXPECT_EQ(file.topics[1].title, QStringLiteral("Первый \"один\""));
    // Lookup goes by context, not by position: 10 is found at index 1. The result points into the
    // file's own list, so it is valid only as long as that list; an unknown context gives null.
    EXPECT_EQ(file.topic(10), &file.topics[1]);
    EXPECT_EQ(file.topic(30), nullptr);
    const QString contents = file.contentsHtml();
    // The contents keep the file's order, 20 before 10, and the quotes decoded by the parser are
    // escaped again for HTML.
    EXPECT_LT(contents.indexOf(QStringLiteral("<a href=\"topic:20\">Второй</a>")),
              contents.indexOf(QStringLiteral("<a href=\"topic:10\">Первый &quot;один&quot;</a>")));
    EXPECT_TRUE(file.topicHtml(file.topics[0]).startsWith(QStringLiteral("<h2>Второй</h2>")));
}

TEST(HelpFile, SaysWhatIsWrongAndOnWhichLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"<topic context=\"1\" title=\"a\"></topic>", "нет элемента <zelvano-help>"},
        {"<zelvano-help>\n<topic title=\"a\"></topic>", "строка 2: у раздела нет номера (context)"},
        {"<zelvano-help>\n<topic context=\"x1\" title=\"a\"></topic>", "строка 2: у раздела нет номера (context)"},
        {"<zelvano-help>\n<topic context=\"1\"></topic>", "строка 2: у раздела 1 нет заголовка"},
        {"<zelvano-help>\n<topic context=\"1\" title=\"a\">\n<p>", "строка 2: раздел 1 не закрыт (</topic>)"},
        {"<zelvano-help>\n<topic context=\"1\" title=\"a\">\n<topic context=\"2\" title=\"b\"></topic>",
         "строка 2: раздел 1 не закрыт (</topic>)"},
        {"<zelvano-help><!--\n<topic context=\"2\"> --><topic context=\"1\" title=\"a\"></topic>\n<topic context=\"1\" "
         "title=\"b\"></topic>",
         "строка 3: раздел 1 повторяется"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(failureOf(QString::fromUtf8(text)), QString::fromUtf8(message)) << text;
}

TEST(HelpFile, LoadingNamesTheFile) {
    TempHives hives;
    const QString missing = hives.path() + QStringLiteral("/Zelvano.hlp");
    try {
        LoadHelpFile(missing);
        // Reached only if loading returns; without it a missing exception would let the test pass.
        FAIL() << "no failure";
    } catch (const ZelvanoError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file ") + missing);
    }
}

// The help file the program ships: every topic the program opens or the contents
// lists is there, every link leads to one, and the list of operators names every
// operator and region of the catalogue.
TEST(HelpFile, TheProgramsHelpFileHasItsTopicsAndOperators) {
    const HelpFile file = LoadHelpFile(QStringLiteral(ZELVANO_HELP_FILE));
    EXPECT_FALSE(file.title.isEmpty());
    for (const int context : {10, 20, 1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070}) {
        // Fatal on null, because the next check reads through the pointer.
        const HelpTopic* topic = file.topic(context);
        ASSERT_NE(topic, nullptr) << context;
        EXPECT_GT(topic->body.size(), 200) << context;
    }
    // The raw string needs its own delimiter re, since the pattern contains a closing parenthesis
    // followed by a quote, which would end a plain raw string.
    static const QRegularExpression link(QStringLiteral(R"re(href="topic:(\d+)")re"));
    for (const HelpTopic& topic : file.topics)
        for (auto it = link.globalMatch(topic.body); it.hasNext();) {
            const int target = it.next().captured(1).toInt();
            EXPECT_NE(file.topic(target), nullptr) << topic.context << " links to " << target;
        }
    EXPECT_EQ(file.topic(10)->title, QStringLiteral("Описание программы Zelvano"));
    EXPECT_EQ(file.topic(1010)->title, QStringLiteral("Формат телефонных номеров"));
    const QString operators = file.topic(1000)->body;
    // Both ends are included, and every code between them needs a catalogue entry, because the
    // result of FindOperator is used directly.
    for (int code = kFirstOperatorCode; code <= kLastOperatorCode; ++code) {
        // Name, region and first digit must stand in three adjacent cells, with no space or line
        // break between them in the help file.
        const QString row = QStringLiteral("<td>%1</td><td>%2</td><td>%3</td>")
                                .arg(OperatorName(code), RegionName(code))
                                .arg(FindOperator(code)->firstDigit);
        EXPECT_TRUE(operators.contains(row)) << row.toStdString();
    }
}

// A number the address book refuses offers Help on the rule it broke: the topic gives
// that rule and quotes the program's words for each way of breaking it, for the
// operators and for the user's gateways alike.
TEST(HelpFile, ANumbersHelpTopicGivesTheRuleItBroke) {
    const HelpFile file = LoadHelpFile(QStringLiteral(ZELVANO_HELP_FILE));
    struct Case {
        int code;
        QString number;
        QString title;
    };
    const QString operators = QStringLiteral("Формат телефонных номеров");
    const QString gateways = QStringLiteral("Номер для своего шлюза");
    // Each number breaks the rule of its code. For the gateways these are a plus sign, then 7
    // digits, which is too few, and 16, which is too many; the first and last gateway ids check
    // both ends of the id range.
    const Case cases[] = {
        {1, QStringLiteral("+79211234567"), operators},
        {1, QStringLiteral("89211234567"), operators},
        {12, QStringLiteral("79211234567"), operators},  // WellCom: Ukraine, 0
        {kFirstUserGatewayId, QStringLiteral("+4915112345678"), gateways},
        {kLastUserGatewayId, QStringLiteral("7921000"), gateways},
        {kFirstUserGatewayId, QStringLiteral("7921123456789012"), gateways},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.number.toStdString());
        const HelpTopic* topic = file.topic(NumberRuleTopic(c.code));
        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(topic->title, c.title);
        const QString problem = NumberRuleProblem(c.code, c.number);
        // An empty problem would mean the number was accepted, leaving nothing to look for in the
        // topic.
        ASSERT_FALSE(problem.isEmpty());
        // The help text may wrap inside a quotation, so runs of white space are reduced to single
        // spaces before the search. The quotation must otherwise match the program's message
        // exactly, between « and ».
        EXPECT_TRUE(topic->body.simplified().contains(QStringLiteral("«") + problem + QStringLiteral("»")))
            << problem.toStdString();
    }
    // The limits are written out in the help text, so changing either constant requires editing
    // the topic too.
    EXPECT_TRUE(file.topic(NumberRuleTopic(kFirstUserGatewayId))
                    ->body.contains(
                        QStringLiteral("%1 до %2").arg(kUserGatewayNumberMinDigits).arg(kUserGatewayNumberMaxDigits)));
}

TEST(HelpFile, IsLookedForInTheInstallDirectoryFirst) {
    TempHives hives;
    EXPECT_FALSE(HelpSearchDirectories().isEmpty());  // the program's own folders
    {
        // The block ends the Registry object before the directories are asked for again.
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
        reg.writeString(QStringLiteral("InstallDir"), hives.installDir());
    }
    const QStringList dirs = HelpSearchDirectories();
    // Fatal, so that first() below is not called on an empty list.
    ASSERT_GE(dirs.size(), 3);
    EXPECT_EQ(dirs.first(), hives.installDir());

    const QString a = hives.path() + QStringLiteral("/a"), b = hives.path() + QStringLiteral("/b");
    // The file is put into the second directory first, then into both. The answer moves from b to
    // a, so the order of the list decides, and a directory without the file is passed over.
    touch(b + QStringLiteral("/Zelvano.hlp"));
    EXPECT_EQ(FindHelpFile(QStringLiteral("Zelvano.hlp"), {a, b}), b + QStringLiteral("/Zelvano.hlp"));
    touch(a + QStringLiteral("/Zelvano.hlp"));
    EXPECT_EQ(FindHelpFile(QStringLiteral("Zelvano.hlp"), {a, b}), a + QStringLiteral("/Zelvano.hlp"));
    // Not found is an empty string, not an error.
    EXPECT_EQ(FindHelpFile(QStringLiteral("Other.hlp"), {a, b}), QString());
}
