// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/Recipient.h"
#include "support/AddressBookWindow.h"

#include <QLabel>

namespace {

// Builds `count` recipients that differ in number: the first three take the fixed names, and later
// ones are named by index, so the fourth is "Друг 3". The index is padded to four digits, which
// keeps each number at 11 digits up to index 9999; index 20 gives 79000000020.
QList<Recipient> people(int count) {
    const QString names[] = {QStringLiteral("Иван"), QStringLiteral("Пётр"), QStringLiteral("Анна")};
    QList<Recipient> list;
    for (int i = 0; i < count; ++i)
        list.append({.kind = kAddressBookRecipient,
                     .name = i < 3 ? names[i] : QStringLiteral("Друг %1").arg(i),
                     .number = QStringLiteral("7900000%1").arg(i, 4, 10, QLatin1Char('0')),
                     .operatorCode = 1});
    return list;
}

}  // namespace

// Several recipients take the place of one in the same three fields; the counters
// multiply the message by them. Picking from the menu goes back to one.
class RecipientFieldsTest : public AddressBookWindowTest {};

TEST_F(RecipientFieldsTest, SeveralRecipientsShowInTheFieldsOfOne) {
    // This entry is for the menu step at the end. Its name and number differ from those people()
    // makes, so they can't be mistaken for leftovers of the loop.
    putEntry(QStringLiteral("Мама"), QStringLiteral("70001234567"), 1);
    TFrmMain& w = start();
    select(QStringLiteral("Написать новое"));
    // Both rectangles are taken before any recipient is set, so the loop can tell whether longer
    // text moves or resizes the fields.
    const QRect nameField = control<QLabel>("stName")->geometry();
    const QRect numberField = control<QLabel>("stNum")->geometry();
    control<TMemo>("mMsg")->SetText(QString(170, QLatin1Char('a')));  // 2 SMS as the program counts

    // The counts sit where the wording changes. Up to two names are written out; from three on,
    // two names are followed by count - 2, so 21 gives "и ещё 19". The number field follows
    // Russian plurals: 2 and 3 take "адресата", 5 and 11 "адресатов", and 21 the singular
    // "адресат", though 11 also ends in 1.
    const struct {
        int count;
        QString name;
        QString number;
        QString sms;
    } cases[] = {
        {1, QStringLiteral("Иван"), QStringLiteral("79000000000"), QStringLiteral("2")},
        {2, QStringLiteral("Иван, Пётр"), QStringLiteral("2 адресата"), QStringLiteral("2 × 2 = 4")},
        {3, QStringLiteral("Иван, Пётр и ещё 1"), QStringLiteral("3 адресата"), QStringLiteral("2 × 3 = 6")},
        {5, QStringLiteral("Иван, Пётр и ещё 3"), QStringLiteral("5 адресатов"), QStringLiteral("2 × 5 = 10")},
        {11, QStringLiteral("Иван, Пётр и ещё 9"), QStringLiteral("11 адресатов"), QStringLiteral("2 × 11 = 22")},
        {21, QStringLiteral("Иван, Пётр и ещё 19"), QStringLiteral("21 адресат"), QStringLiteral("2 × 21 = 42")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const QList<Recipient> chosen = people(c.count);
        w.newMessagePage().setRecipients(chosen);
        idle();
        EXPECT_EQ(control<QLabel>("stName")->text(), c.name);
        EXPECT_EQ(control<QLabel>("stNum")->text(), c.number);
        EXPECT_EQ(control<QLabel>("stName")->geometry(), nameField);
        EXPECT_EQ(control<QLabel>("stNum")->geometry(), numberField);
        // value(1) gives an empty string if the panel is absent, so the comparison fails instead
        // of reading out of range.
        EXPECT_EQ(panelTexts().value(1), QStringLiteral("Количество СМС - ") + c.sms);
        EXPECT_EQ(w.newMessagePage().recipients().size(), c.count);
        // One recipient has no list to show: the tooltip must be empty and the description is the
        // bare singular word.
        if (c.count == 1) {
            EXPECT_TRUE(control<QLabel>("stName")->toolTip().isEmpty());
            EXPECT_EQ(control<QLabel>("stName")->accessibleDescription(), QStringLiteral("Адресат"));
            continue;
        }
        // The whole list, each with the number.
        const QStringList lines = control<QLabel>("stName")->toolTip().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), c.count);
        EXPECT_EQ(lines.first(), QStringLiteral("Иван (79000000000)"));
        // For 21 recipients this is "Друг 20 (79000000020)": at these sizes the tooltip lists
        // everyone, with no closing remainder line.
        EXPECT_EQ(lines.last(), chosen.last().name + QStringLiteral(" (") + chosen.last().number + QLatin1Char(')'));
        EXPECT_EQ(control<QLabel>("stNum")->toolTip(), control<QLabel>("stName")->toolTip());
        EXPECT_EQ(control<QLabel>("stName")->accessibleDescription(),
                  QStringLiteral("Адресаты:\n") + control<QLabel>("stName")->toolTip());
        EXPECT_TRUE(control<QAction>("aSendSMS")->isEnabled());
    }

    // The loop leaves 21 recipients set, so tooltips, description or multiplier surviving the menu
    // choice would show here. The 170-letter message is still in place, hence a plain 2.
    openRecipientMenu();
    chooseFromMenu(QStringLiteral("Мама"));
    EXPECT_EQ(control<QLabel>("stName")->text(), QStringLiteral("Мама"));
    EXPECT_EQ(control<QLabel>("stNum")->text(), QStringLiteral("70001234567"));
    EXPECT_TRUE(control<QLabel>("stName")->toolTip().isEmpty());
    EXPECT_TRUE(control<QLabel>("stNum")->toolTip().isEmpty());
    EXPECT_EQ(control<QLabel>("stName")->accessibleDescription(), QStringLiteral("Адресат"));
    EXPECT_EQ(w.newMessagePage().recipients().size(), 1);
    EXPECT_EQ(panelTexts().value(1), QStringLiteral("Количество СМС - 2"));
}

// A list too long for a screen ends its tooltip with how many more there are.
TEST_F(RecipientFieldsTest, ALongListsTooltipEndsWithTheRest) {
    TFrmMain& w = start();
    select(QStringLiteral("Написать новое"));
    w.newMessagePage().setRecipients(people(1000));
    const QStringList lines = control<QLabel>("stName")->toolTip().split(QLatin1Char('\n'));
    // The remainder line counts towards the 100: 99 recipients are listed, and 1000 - 99 = 901 are
    // left for the last line.
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines.last(), QStringLiteral("… и ещё 901"));
    EXPECT_EQ(control<QLabel>("stNum")->text(), QStringLiteral("1000 адресатов"));
}

// A name holding a line break or a tab (written into the registry by hand) stays on
// its one line: the name field keeps its single line, the tooltip a line per recipient.
TEST_F(RecipientFieldsTest, ANameWithALineBreakKeepsToItsLine) {
    TFrmMain& w = start();
    select(QStringLiteral("Написать новое"));
    QList<Recipient> chosen = people(3);
    chosen[0].name = QStringLiteral("Иван\nГрозный");
    // The tab and the trailing carriage return each become one blank, and the end is not trimmed.
    // That is why two blanks stand before "и ещё 1" and before the bracket in the tooltip.
    chosen[1].name = QStringLiteral("Пётр\tПервый\r");
    w.newMessagePage().setRecipients(chosen);
    idle();
    EXPECT_EQ(control<QLabel>("stName")->text(), QStringLiteral("Иван Грозный, Пётр Первый  и ещё 1"));
    // Splitting at line feeds gives exactly three lines only if the one inside the first name was
    // replaced.
    EXPECT_EQ(control<QLabel>("stName")->toolTip().split(QLatin1Char('\n')),
              QStringList({"Иван Грозный (79000000000)", "Пётр Первый  (79000000001)", "Анна (79000000002)"}));
}
