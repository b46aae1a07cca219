// SPDX-License-Identifier: GPL-3.0-or-later
// Entries of the user's gateways in the address book editor, its list, the status bar
// and the recipient menu, and the message counters of such a recipient.

#include "addressbook/UnitConsts.h"
#include "support/AddressBookWindow.h"
#include "support/GatewayFiles.h"
#include "support/TypeText.h"

namespace {

const QByteArray kGsmGateway =
    R"({"id": 130, "name": "Мой шлюз", "url": "https://a.test/send?to={number}&t={text}", "segments": "gsm"})";
const QByteArray kBrokenGateway = R"({"id": 131, "name": "Сломанный", "url": "ftp://a.test/"})";

}  // namespace

class GatewayEntriesTest : public AddressBookWindowTest {
protected:
    GatewayEntriesTest() {
        WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("gsm.json"), kGsmGateway);
        WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("broken.json"), kBrokenGateway);
    }

    QComboBox* operators() const { return control<QComboBox>("cbOperator"); }
    QComboBox* cities() const { return control<QComboBox>("cbCity"); }
    QStringList operatorItems() const {
        QStringList items;
        for (int i = 0; i < operators()->count(); ++i) items.append(operators()->itemText(i));
        return items;
    }
};

// The loaded gateways follow the operators; one chosen takes 10 to 15 digits, has no
// city, and its id is what the entry stores.
TEST_F(GatewayEntriesTest, TheEditorOffersTheLoadedGatewaysAfterTheOperators) {
    openBook();
    click(control<QToolButton>("sbAddNumber"));
    const QStringList items = operatorItems();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items.last(), QStringLiteral("Мой шлюз"));  // the broken file is not offered
    EXPECT_EQ(items.mid(0, 7), OperatorList());

    type(control<QLineEdit>("eName"), QStringLiteral("Мама"));
    type(control<QLineEdit>("eNum"), QStringLiteral("7921000"));
    pick(operators(), QStringLiteral("Мой шлюз"));
    EXPECT_EQ(cities()->count(), 0);
    EXPECT_FALSE(cities()->isEnabled());
    ASSERT_TRUE(control<QAction>("aABApply")->isEnabled());
    click(control<QToolButton>("sbAssignEdit"));
    ASSERT_EQ(platform.dialogs.shown.size(), 1);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral("состоять из 10–15 цифр")));
    EXPECT_TRUE(storedEntries().isEmpty());

    type(control<QLineEdit>("eNum"), QStringLiteral("79210000000"));
    click(control<QToolButton>("sbAssignEdit"));
    EXPECT_EQ(storedEntries(), QStringList{QStringLiteral("Мама/79210000000/130")});
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Мама|79210000000|Мой шлюз|")});

    clickRow(QStringLiteral("Мама"));
    EXPECT_EQ(panelTexts().value(1), QStringLiteral("Мама  79210000000  Мой шлюз"));
    click(control<QToolButton>("sbEditNumber"));
    EXPECT_EQ(operators()->currentText(), QStringLiteral("Мой шлюз"));
    EXPECT_FALSE(cities()->isEnabled());
    pick(operators(), QStringLiteral("МТС"));  // back to an operator: its cities again
    EXPECT_TRUE(cities()->isEnabled());
    EXPECT_GT(cities()->count(), 0);
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// A number a gateway of the user's cannot take is refused with Help on that rule (topic
// 1070), not on the operators' rule, which says that the length is not checked.
TEST_F(GatewayEntriesTest, ANumberTheGatewayCannotTakeOffersHelpOnTheGatewaysRule) {
    openBook();
    click(control<QToolButton>("sbAddNumber"));
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("+4915112345678"), QStringLiteral("содержать только цифры.")},
        {QStringLiteral("7921000"), QStringLiteral("состоять из 10–15 цифр")},
    };
    for (const auto& [number, rule] : cases) {
        SCOPED_TRACE(number.toStdString());
        platform.dialogs.shown.clear();
        type(control<QLineEdit>("eName"), QStringLiteral("Ханс"));
        type(control<QLineEdit>("eNum"), number);
        pick(operators(), QStringLiteral("Мой шлюз"));
        click(control<QToolButton>("sbAssignEdit"));
        ASSERT_EQ(platform.dialogs.shown.size(), 1);
        EXPECT_TRUE(platform.dialogs.shown[0].text.contains(rule)) << platform.dialogs.shown[0].text.toStdString();
        EXPECT_EQ(platform.dialogs.shown[0].buttons, MsgDlgBtn::OK | MsgDlgBtn::Help);
        EXPECT_EQ(platform.dialogs.shown[0].helpContext, 1070);
    }
    EXPECT_TRUE(storedEntries().isEmpty());
}

// An entry of a gateway whose file is broken or gone is listed with what can be read,
// and the editor leaves the operator for the user to pick.
TEST_F(GatewayEntriesTest, AnEntryOfAGatewayNotLoadedShowsWhatCanBeRead) {
    putEntry(QStringLiteral("Брат"), QStringLiteral("79210000001"), 131);
    putEntry(QStringLiteral("Сестра"), QStringLiteral("79210000002"), 132);
    openBook();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Брат|79210000001|шлюз 131 (не загружен)|"),
                                   QStringLiteral("Сестра|79210000002|шлюз 132 (не загружен)|")}));
    clickRow(QStringLiteral("Брат"));
    EXPECT_EQ(panelTexts().value(1), QStringLiteral("Брат  79210000001  шлюз 131 (не загружен)"));
    click(control<QToolButton>("sbEditNumber"));
    EXPECT_EQ(control<QLineEdit>("eNum")->text(), QStringLiteral("79210000001"));
    EXPECT_EQ(operators()->currentIndex(), -1);
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// The menu's recipient shows the gateway's name; its counters are the network's while it
// is chosen, and the program's own again for an operator's entry.
TEST_F(GatewayEntriesTest, TheRecipientShowsTheGatewayAndTheCountersFollowIt) {
    putEntry(QStringLiteral("Мама"), QStringLiteral("79210000000"), 130);
    putEntry(QStringLiteral("Папа"), QStringLiteral("70001234567"), 1);
    start();
    select(QStringLiteral("Написать новое"));
    control<TMemo>("mMsg")->setFocus();
    TypeText(control<TMemo>("mMsg"), QString(160, QLatin1Char('a')) + QStringLiteral("{"));
    idle();
    const auto counters = [](int length, int sms) {
        return QStringList{QStringLiteral("Длина сообщения - %1").arg(length),
                           QStringLiteral("Количество СМС - %1").arg(sms)};
    };
    EXPECT_EQ(panelTexts(), counters(161, 2));

    openRecipientMenu();
    chooseFromMenu(QStringLiteral("Мама"));
    EXPECT_EQ(control<QLabel>("stOperator")->text(), QStringLiteral("Мой шлюз"));
    EXPECT_EQ(panelTexts(), counters(162, 2));  // "{" takes two septets
    TypeText(control<TMemo>("mMsg"), QStringLiteral("Ж"));
    idle();
    EXPECT_EQ(panelTexts(), counters(162, 3));  // UCS-2 now: 67 per part

    select(QStringLiteral("Отправленные"));
    select(QStringLiteral("Написать новое"));
    EXPECT_EQ(panelTexts(),
              (QStringList{QStringLiteral("Длина сообщения - 162"), QStringLiteral("Количество SMS - 3")}));

    openRecipientMenu();
    chooseFromMenu(QStringLiteral("Папа"));
    EXPECT_EQ(control<QLabel>("stOperator")->text(), QStringLiteral("МТС (Санкт-Петербург)"));
    EXPECT_EQ(panelTexts(), counters(162, 2));
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}
