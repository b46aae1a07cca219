// SPDX-License-Identifier: GPL-3.0-or-later
// zelvano-send's reading of several recipients, in process: how each --number finds
// its gateway, the lines of a --recipients file, and the outcome lines.

#include "app/OutcomeLine.h"
#include "app/RecipientsFile.h"
#include "app/SendCommandLine.h"

#include "platform/ZelvanoError.h"
#include "support/FailureOf.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Kind = RecipientArgument::Kind;

// The parser takes its arguments as bytes, as a program receives them, so the Cyrillic names of
// the cases are turned into UTF-8 here.
QList<QByteArray> bytesOf(const QStringList& arguments) {
    QList<QByteArray> bytes;
    for (const QString& argument : arguments) bytes.append(argument.toUtf8());
    return bytes;
}

// The recipients as "kind:value@gateway" for a compact expectation.
QStringList described(const QList<RecipientArgument>& recipients) {
    QStringList out;
    for (const RecipientArgument& r : recipients) {
        // A kind that is neither Entry nor Number is shown as group, so a new kind added to the
        // enum would be shown as a group too until it is named here.
        const char* kind = r.kind == Kind::Entry ? "to" : r.kind == Kind::Number ? "number" : "group";
        QString text = QStringLiteral("%1:%2").arg(QLatin1String(kind), r.value);
        // Only a number carries a gateway of its own. The gateway text is preferred, and the
        // operator code is shown where that text is empty.
        if (r.kind == Kind::Number)
            text += QLatin1Char('@') + (r.gateway.isEmpty() ? QString::number(r.operatorCode) : r.gateway);
        // The origin is the file and line a recipient was read from. It is empty for recipients
        // given on the command line, so their expectations have no such suffix.
        if (!r.origin.isEmpty()) text += QLatin1Char(' ') + r.origin;
        out << text;
    }
    return out;
}

}  // namespace

// Each --number goes through the --operator or --gateway given last before it; the
// recipients keep the order given.
TEST(SendRecipients, EachNumberTakesTheGatewayGivenLastBeforeIt) {
    // A gateway stays in force until the next one: with --gateway 130, a number, --operator=2 and
    // another number, the first goes through 130 and the second through 2. --recipients alone
    // gives an empty list here, as the parser notes the file and does not read it.
    const struct {
        QStringList arguments;
        QStringList recipients;
    } cases[] = {
        {{"--to", "Анна", "--to", "Борис", "x"}, {"to:Анна", "to:Борис"}},
        {{"--operator", "1", "--number", "70001234567", "--number", "70007654321", "x"},
         {"number:70001234567@1", "number:70007654321@1"}},
        {{"--gateway", "130", "--number", "4915112345678", "--operator=2", "--number", "70001234567", "--to", "Анна",
          "x"},
         {"number:4915112345678@130", "number:70001234567@2", "to:Анна"}},
        {{"--group", "Друзья", "--operator", "1", "--number", "70001234567", "x"},
         {"group:Друзья", "number:70001234567@1"}},
        // One recipient, when the output is asked for as JSON.
        {{"--json", "--to", "Анна", "x"}, {"to:Анна"}},
        {{"--recipients", "list.txt", "x"}, {}},
    };
    for (const auto& c : cases) {
        const SendCommand command = ParseSendCommandLine(bytesOf(c.arguments));
        // Even a single --to counts as Many once --json is given, because the mode decides how the
        // outcome is reported.
        EXPECT_EQ(command.mode, SendMode::Many) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(described(command.recipients), c.recipients) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(command.text, QStringLiteral("x"));
    }
    // A send to one stays what it was, whatever the order of its options.
    const SendCommand one = ParseSendCommandLine(bytesOf({"--number", "70001234567", "--operator", "1", "x"}));
    EXPECT_EQ(one.mode, SendMode::One);
    EXPECT_EQ(one.operatorCode, 1);
    EXPECT_EQ(one.number, QStringLiteral("70001234567"));
    // These two modes need neither a recipient nor a text, and --json does not turn --resume into
    // a send to several.
    EXPECT_EQ(ParseSendCommandLine(bytesOf({"--outbox"})).mode, SendMode::ListOutbox);
    EXPECT_EQ(ParseSendCommandLine(bytesOf({"--resume", "--json"})).mode, SendMode::Resume);
}

// What could be read more than one way is refused, as is what a send to several
// cannot do.
TEST(SendRecipients, RefusesAnAmbiguousOrImpossibleCommand) {
    // A gateway that no number follows is refused and not ignored. The same doubled --operator has
    // two messages: with a further --to it is a gateway without a number, and with one number it
    // is an option given twice.
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--number", "70001234567", "--operator", "1", "--number", "70007654321", "x"},
         "Перед --number 70001234567 нет --operator или --gateway"},
        {{"--operator", "1", "--number", "70001234567", "--gateway", "130", "--to", "Анна", "x"},
         "После --gateway 130 нет --number"},
        {{"--operator", "1", "--operator", "2", "--number", "70001234567", "--to", "Анна", "x"},
         "После --operator 1 нет --number"},
        {{"--to", "Анна", "--to", "Борис", "--developers", "x"}, "--developers отправляет одно сообщение"},
        {{"--to", "Анна", "--to", "Борис", "--dry-run", "x"}, "--dry-run показывает запрос к одному получателю"},
        {{"--to", "Анна", "--to", "Борис"}, "Не задан текст сообщения"},
        {{"--group", "", "x"}, "--group: укажите название или номер группы"},
        {{"--recipients", "a", "--recipients", "b", "x"}, "Параметр --recipients задан дважды"},
        {{"--outbox", "--to", "Анна"}, "--outbox задаётся без получателей"},
        {{"--resume", "x"}, "--resume задаётся без получателей"},
        {{"--outbox", "--resume"}, "--outbox и --resume вместе не задаются"},
        {{"--json=1", "--to", "Анна", "x"}, "--json не принимает значения"},
        {{"--to", "Анна", "--to", "Анна", "--json", "--operator", "1", "x"}, "После --operator 1 нет --number"},
        // A send to one keeps its own words.
        {{"--operator", "1", "--operator", "2", "--number", "70001234567", "x"}, "Параметр --operator задан дважды"},
        {{"--gateway", "130", "--operator", "1", "--number", "70001234567", "x"}, "Укажите получателя"},
    };
    // The message is looked for anywhere in the failure text. The second parse runs only when the
    // check fails, to show what was said instead.
    for (const auto& c : cases)
        EXPECT_TRUE(FailureOf([&] { ParseSendCommandLine(bytesOf(c.arguments)); }).contains(QString::fromUtf8(c.says)))
            << c.says << " / " << FailureOf([&] { ParseSendCommandLine(bytesOf(c.arguments)); }).toStdString();
}

TEST(SendRecipients, AFileNamesEntriesAndNumbersWithTheirGateways) {
    // Line ends are mixed, the last line has none, and there are spaces around the fields and
    // before a comment. A tab parts the number from its gateway, which may be a code or a name
    // with a space in it.
    const QByteArray file =
        "# друзья\r\n"
        "Анна\r\n"
        "\r\n"
        "  79161234567\t 1 \r\n"
        "   # отложено\n"
        "4915112345678\tМой шлюз\n"
        "4915112345679\t130";
    EXPECT_EQ(described(ParseRecipientsFile(file, QStringLiteral("list.txt"))),
              QStringList({"to:Анна list.txt:2", "number:79161234567@1 list.txt:4",
                           "number:4915112345678@Мой шлюз list.txt:6", "number:4915112345679@130 list.txt:7"}));
    // A file with nothing but comments gives no recipients and is not an error at this stage.
    EXPECT_TRUE(ParseRecipientsFile("\n# nothing\n", QStringLiteral("-")).isEmpty());
}

TEST(SendRecipients, ABadLineIsNamedByItsPlace) {
    // A line of digits is taken for a number, so without a gateway it is refused and not looked up
    // as a name. An empty field after the tab counts as no gateway. Line numbers include the blank
    // line of the second case.
    const struct {
        QByteArray file;
        const char* says;
    } cases[] = {
        {"Анна\n79161234567\n", "f:2: у номера 79161234567 не указан шлюз"},
        {"Анна\n\n79161234567\t1\tлишнее\n", "f:3: в строке больше одной табуляции"},
        {"79161234567\t\n", "f:1: у номера 79161234567 не указан шлюз"},
        {"\t1\n", "f:1: номер пуст"},
        {"AddressBook\\Анна\n", "f:1: Имя абонента не может содержать обратную косую черту"},
        {"Анна\n\xff\xfe\n", "f:2: строка не в кодировке UTF-8"},
    };
    for (const auto& c : cases) {
        // One bad line fails the whole file, even when the lines before it are good, as in the
        // first case.
        const QString failure = FailureOf([&] { ParseRecipientsFile(c.file, QStringLiteral("f")); });
        EXPECT_TRUE(failure.startsWith(QString::fromUtf8(c.says))) << failure.toStdString();
    }
}

// A line is one recipient of four fields whatever the name or the reason holds, and
// nothing in it acts on a terminal.
TEST(SendRecipients, AnOutcomeLineKeepsItsFieldsApart) {
    // The row holds what could break a line or act on a terminal: a tab inside the name, a bidi
    // override, a newline, an escape sequence and a backslash at the end.
    OutboxRow row;
    row.state = OutboxState::Failed;
    row.name = QStringLiteral("Анна\t\"Б\"\u202e");
    row.number = QStringLiteral("79161234567");
    row.reason = QStringLiteral("HTTP 500\n\x1b[31mboom\\");
    // Only the three separating tabs and the final newline stay real. The tab in the name becomes
    // \x09 and the newline in the reason \x0a, while quotes and the backslash are left as they
    // are.
    EXPECT_EQ(OutcomeLine(row, OutcomeFormat::Text),
              QStringLiteral("failed\tАнна\\x09\"Б\"\\u202e\t79161234567\tHTTP 500\\x0a\\x1b[31mboom\\\n").toUtf8());

    const QByteArray json = OutcomeLine(row, OutcomeFormat::Json);
    ASSERT_TRUE(json.endsWith('\n'));
    // The one newline is the one that ends the line, so a reader can take the output line by line
    // as separate JSON objects.
    EXPECT_EQ(json.count('\n'), 1);
    EXPECT_FALSE(json.contains('\x1b'));
    // JSON would allow this character as it is, so its absence shows that it was escaped on
    // purpose and not just by the rules of the format.
    EXPECT_FALSE(json.contains("\u202e"));
    // Read back by a JSON parser, each field must equal the original text exactly: the escaping is
    // for display and loses nothing.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(object.value(QStringLiteral("outcome")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(object.value(QStringLiteral("name")).toString(), row.name);
    EXPECT_EQ(object.value(QStringLiteral("number")).toString(), row.number);
    EXPECT_EQ(object.value(QStringLiteral("reason")).toString(), row.reason);
}
