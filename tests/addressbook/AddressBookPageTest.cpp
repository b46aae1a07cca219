// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/UnitConsts.h"
#include "platform/MessageBoxDialogs.h"
#include "support/AddressBookWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Messages are compared whole, including the blank before the line break inside them.
const QString kDigitsOnly = QStringLiteral("Номер телефона должен \r\nсодержать только цифры.");
const QString kFirstDigit7 = QStringLiteral("Номер телефона должен \r\nначинаться с цифры 7.");
const QString kReplaceQuestion = QStringLiteral("Абонент с таким именем существует. \r\nЗаменить?");
const QString kDeleteQuestion = QStringLiteral("Вы действительно хотите \r\nудалить эту запись?");

// Keeps the order of the box, so comparing with an expected list checks the order as well as the
// items.
QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

}  // namespace

// Adds nothing to the window fixture; GoogleTest names a suite after its class, so this gives the
// page's tests a suite of their own.
class AddressBookPageTest : public AddressBookWindowTest {};

TEST_F(AddressBookPageTest, ControlsStandWhereTheFormPutsThem) {
    TFrmMain& w = openBook();
    // The editor panel is hidden until it is first opened, and Qt puts off laying out hidden
    // widgets, so the positions are read only after the editor is open and idle() has run.
    w.addressBookPage().sbAddNumberClick();
    idle();
    struct Place {
        QWidget* control;
        QRect geometry;  // within its parent
    };
    // Positions count from each control's own parent, which is how sbAssignEdit and sbCancelEdit
    // can both stand at 2, 2. The first three toolbar buttons touch without a gap: 2 + 22 = 24 and
    // 24 + 22 = 46.
    const Place places[] = {
        {control<QToolButton>("sbAddNumber"), {2, 2, 22, 21}},
        {control<QToolButton>("sbDelNumber"), {24, 2, 22, 21}},
        {control<QToolButton>("sbEditNumber"), {46, 2, 22, 21}},
        {control<QToolButton>("RxSpeedButton3"), {307, 2, 22, 21}},
        {control<QLineEdit>("eName"), {8, 20, 133, 21}},
        {control<QLineEdit>("eNum"), {148, 20, 89, 21}},
        {control<QComboBox>("cbOperator"), {8, 56, 133, 21}},
        {control<QComboBox>("cbCity"), {148, 56, 89, 21}},
        {control<QFrame>("Panel9"), {240, 16, 85, 29}},
        {control<QToolButton>("sbAssignEdit"), {2, 2, 81, 25}},
        {control<QFrame>("Panel10"), {240, 48, 85, 29}},
        {control<QToolButton>("sbCancelEdit"), {2, 2, 81, 25}},
    };
    for (const Place& p : places) EXPECT_EQ(p.control->geometry(), p.geometry) << p.control->objectName().toStdString();
    struct Label {
        QLabel* label;
        QPoint at;
        QString text;
    };
    // Labels are checked for position and text but not for size.
    const Label labels[] = {{control<QLabel>("Label15"), {10, 4}, QStringLiteral("Имя")},
                            {control<QLabel>("Label16"), {150, 4}, QStringLiteral("Телефон")},
                            {control<QLabel>("Label18"), {10, 41}, QStringLiteral("Оператор")},
                            {control<QLabel>("Label17"), {150, 41}, QStringLiteral("Город")}};
    for (const Label& l : labels) {
        EXPECT_EQ(l.label->pos(), l.at) << l.text.toStdString();
        EXPECT_EQ(l.label->text(), l.text);
    }

    // Toolbar, editor and list stack from the top inside the page's panel.
    EXPECT_EQ(control<QFrame>("pAddressBook")->geometry(), control<QWidget>("tsAddressBook")->rect());
    EXPECT_EQ(control<QFrame>("Panel4")->height(), 25);
    EXPECT_EQ(control<QFrame>("Panel6")->height(), 86);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so the next panel
    // starts one below it. A panel 25 high at 0 has its bottom at 24, and its neighbour starts at
    // 25.
    EXPECT_EQ(control<QFrame>("Panel6")->y(), control<QFrame>("Panel4")->geometry().bottom() + 1);
    EXPECT_EQ(list()->y(), control<QFrame>("Panel6")->geometry().bottom() + 1);
    // The list must reach the bottom of the area inside the parent's frame, which contentsRect()
    // gives without the frame's own width.
    EXPECT_EQ(list()->geometry().bottom(), control<QFrame>("Panel4")->parentWidget()->contentsRect().bottom());

    const QStringList headers = {QStringLiteral("Имя"), QStringLiteral("Телефон"), QStringLiteral("Оператор"),
                                 QStringLiteral("Город")};
    const int widths[] = {90, 90, 68, 80};
    ASSERT_EQ(list()->model()->columnCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list()->model()->headerData(i, Qt::Horizontal).toString(), headers[i]);
        EXPECT_EQ(list()->columnWidth(i), widths[i]) << i;
    }
    EXPECT_EQ(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list()->selectionBehavior(), QAbstractItemView::SelectRows);
    // With no edit triggers a double click does not start editing inside the cell, which leaves it
    // free to open the entry in the editor above the list.
    EXPECT_EQ(list()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list()->cursor().shape(), Qt::PointingHandCursor);

    EXPECT_EQ(itemsOf(control<QComboBox>("cbOperator")), OperatorList());
    // No operator has been picked yet, so the city box holds its starting list and not the cities
    // of one operator family.
    EXPECT_EQ(itemsOf(control<QComboBox>("cbCity")), InitialCityList());
    EXPECT_EQ(control<QComboBox>("cbCity")->maxVisibleItems(), 5);
    // Neither box takes typed text, so a choice comes from the list, and an index of -1 stands for
    // nothing chosen.
    EXPECT_FALSE(control<QComboBox>("cbOperator")->isEditable());
    EXPECT_FALSE(control<QComboBox>("cbCity")->isEditable());
    EXPECT_EQ(control<QToolButton>("sbCancelEdit")->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(control<QToolButton>("sbAssignEdit")->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(control<QToolButton>("sbAssignEdit")->icon().isNull());
    for (const QToolButton* b : {control<QToolButton>("sbAddNumber"), control<QToolButton>("sbDelNumber"),
                                 control<QToolButton>("sbEditNumber"), control<QToolButton>("RxSpeedButton3")}) {
        EXPECT_TRUE(b->autoRaise());
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
    // A button takes its text, icon and enabled state from its default action. That is why other
    // tests read the state of aABApply and then click sbAssignEdit.
    EXPECT_EQ(control<QToolButton>("sbDelNumber")->defaultAction(), control<QAction>("aABDeleteNumber"));
    EXPECT_EQ(control<QToolButton>("RxSpeedButton3")->defaultAction(), control<QAction>("aHelpPhoneFormat"));
    EXPECT_EQ(control<QToolButton>("sbAssignEdit")->defaultAction(), control<QAction>("aABApply"));
    EXPECT_EQ(control<QAction>("aHelpPhoneFormat")->text(), QStringLiteral("Формат телефонных номеров"));
    EXPECT_EQ(control<QAction>("aHelpPhoneFormat")->statusTip(), QStringLiteral("Формат телефонных номеров"));
    EXPECT_EQ(control<QAction>("aABDeleteNumber")->text(), QStringLiteral("Удалить запись"));
}

TEST_F(AddressBookPageTest, AnEmptyBookShowsNothingAndCountsNone) {
    const AddressBookPage& book = start().addressBookPage();  // the page before it is first shown
    // isHidden() tells whether the widget itself is hidden. isVisible() would be false for every
    // control here, because the page around them has not been shown yet.
    EXPECT_TRUE(ControlOf<QFrame>(book, "Panel6")->isHidden());
    EXPECT_TRUE(ControlOf<QToolButton>(book, "sbCancelEdit")->isHidden());  // until the editor is first opened

    select(QStringLiteral("Записная книжка"));
    EXPECT_TRUE(rows().isEmpty());
    // The first status panel holds the entry count, the second the description of the current row,
    // which is empty while there is none.
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Адресатов - 0"), QString()}));
    // Changing and deleting need a row to work on; adding does not.
    EXPECT_FALSE(control<QToolButton>("sbEditNumber")->isEnabled());
    EXPECT_FALSE(control<QToolButton>("sbDelNumber")->isEnabled());
    EXPECT_TRUE(control<QToolButton>("sbAddNumber")->isEnabled());

    click(control<QToolButton>("RxSpeedButton3"));
    EXPECT_EQ(platform.help.requests, QStringList{QStringLiteral("topic 1010")});
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// The page refills when it becomes the shown page; a move between the book's nodes
// lays the status bar out again and leaves it blank.
TEST_F(AddressBookPageTest, OnlyShowingThePageRefillsIt) {
    // The group is one value, with its number as the value name and its title as the text. It is
    // written before start(), and the title is what select() looks for in the tree.
    Registry groups;
    ASSERT_TRUE(groups.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups"), true));
    groups.writeString(QStringLiteral("12"), QStringLiteral("Друзья"));
    putEntry(QStringLiteral("Анна"), QStringLiteral("79110000001"), 1);
    start();

    select(QStringLiteral("Друзья"));  // the first node selected after start
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Адресатов - 1"), QString()}));
    clickRow(QStringLiteral("Анна"));
    // Written straight to the registry, past the page, so the list can show this entry only after
    // it has been filled again.
    putEntry(QStringLiteral("Борис"), QStringLiteral("79110000002"), 1);

    select(QStringLiteral("Записная книжка"));
    EXPECT_EQ(panelTexts(), (QStringList{QString(), QString()}));
    EXPECT_EQ(column(0), QStringList{QStringLiteral("Анна")});
    // The row clicked earlier is still selected, a further sign that the list was left alone.
    EXPECT_EQ(list()->selectionModel()->selectedRows().size(), 1);

    // Going to a node of another page first means the book becomes the shown page again, and that
    // refills it: Борис appears and the count goes from 1 to 2.
    select(QStringLiteral("Отправленные"));
    select(QStringLiteral("Друзья"));
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Адресатов - 2"), QString()}));
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Анна"), QStringLiteral("Борис")}));
}

TEST_F(AddressBookPageTest, AddingKeepsTheNameAsTypedAndTrimsTheNumber) {
    TFrmMain& w = openBook();
    click(control<QToolButton>("sbAddNumber"));
    EXPECT_TRUE(editorOpen());
    EXPECT_FALSE(control<QToolButton>("sbCancelEdit")->isHidden());
    EXPECT_TRUE(w.addressBookPage().state().AddMode);
    EXPECT_EQ(control<QToolButton>("sbAssignEdit")->text(), QStringLiteral("Добавить"));
    // Storing is not offered while the fields are empty; it becomes possible once name, number,
    // operator and city are filled.
    EXPECT_FALSE(control<QAction>("aABApply")->isEnabled());

    // The name keeps two blanks before and one after it, while the blanks around the number are
    // gone from both the store and the list.
    fillEditor(QStringLiteral("  Иван Петров "), QStringLiteral("  79211234567   "), QStringLiteral("МТС"),
               QStringLiteral("Москва"));
    EXPECT_TRUE(control<QAction>("aABApply")->isEnabled());
    click(control<QToolButton>("sbAssignEdit"));

    // Operator and city are stored together as one code: МТС with Москва is 2, and the list turns
    // that 2 back into both names.
    EXPECT_EQ(storedEntries(), QStringList{QStringLiteral("  Иван Петров /79211234567/2")});
    EXPECT_FALSE(editorOpen());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("  Иван Петров |79211234567|МТС|Москва")});
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Адресатов - 1"), QString()}));
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
}

TEST_F(AddressBookPageTest, ANumberThatBreaksTheRulesIsShownWithHelpAndNothingIsStored) {
    struct Case {
        QString number;
        QString operatorName;
        QString city;
        QString message;
    };
    // The first case passes the button's check because blanks count as text, but it holds no
    // digits. The second fails on its plus sign. The third is all digits and fails on its leading
    // 0.
    const Case cases[] = {
        {QStringLiteral("   "), QStringLiteral("МТС"), QStringLiteral("Москва"), kDigitsOnly},  // the button is enabled
        {QStringLiteral("+79211234567"), QStringLiteral("WellCom"), QStringLiteral("Украина"), kDigitsOnly},
        {QStringLiteral("0501234567"), QStringLiteral("БиЛайн"), QStringLiteral("Москва"), kFirstDigit7},
    };
    openBook();
    click(control<QToolButton>("sbAddNumber"));
    // The editor is opened once for all the cases, which works because a refusal leaves it open
    // for the next fillEditor().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        // The recorded dialogs pile up across cases, so they are cleared before each one for the
        // count of 1 below to hold.
        platform.dialogs.shown.clear();
        fillEditor(QStringLiteral("Иван"), c.number, c.operatorName, c.city);
        ASSERT_TRUE(control<QAction>("aABApply")->isEnabled());
        click(control<QToolButton>("sbAssignEdit"));

        ASSERT_EQ(platform.dialogs.shown.size(), 1);
        EXPECT_EQ(platform.dialogs.shown[0].text, c.message);
        EXPECT_EQ(platform.dialogs.shown[0].kind, MsgDlgType::Error);
        EXPECT_EQ(platform.dialogs.shown[0].buttons, MsgDlgBtn::OK | MsgDlgBtn::Help);
        EXPECT_EQ(platform.dialogs.shown[0].helpContext, 1010);
        EXPECT_TRUE(editorOpen());
        // The field keeps the number exactly as typed, blanks and plus sign included, so the user
        // can correct it.
        EXPECT_EQ(control<QLineEdit>("eNum")->text(), c.number);
        EXPECT_EQ(control<QComboBox>("cbCity")->currentText(), c.city);
        EXPECT_TRUE(storedEntries().isEmpty());
    }
}

// The number dialog as the program shows it: Help opens topic 1010 and the dialog
// stays until OK.
TEST_F(AddressBookPageTest, TheNumberDialogsHelpOpensTheTopicOnNumberFormats) {
    // Real message boxes replace the recording dialogs here, while help still goes to the
    // recorder, where the request can be checked.
    MessageBoxDialogs dialogs(QStringLiteral(".: Zelvano :."), platform.help);
    install();
    window = std::make_unique<TFrmMain>(PlatformServices{dialogs, platform.help, platform.keyboard, platform.shell,
                                                         platform.locale, platform.dialUp, platform.network,
                                                         platform.keyring, platform.secretPrompt, platform.files});
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    select(QStringLiteral("Записная книжка"));
    click(control<QToolButton>("sbAddNumber"));
    // "12" passes the digits rule and fails the one on the first digit, so the box must show
    // kFirstDigit7.
    fillEditor(QStringLiteral("Иван"), QStringLiteral("12"), QStringLiteral("МТС"), QStringLiteral("Москва"));

    QStringList seen;  // what each showing of the dialog held
    // The click on sbAssignEdit does not return while the modal box is up. The answer has to come
    // from a timer started beforehand, which the box's own event loop keeps serving.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks that come before the box is on screen are skipped, so it is neither counted nor
        // answered too early.
        if (!box || !box->isVisible()) return;
        // Recorded before a button is chosen, so the size is 1 at the first sight of the box,
        // which gets Help, and 2 at the second, which gets OK and lets the click return.
        seen.append(box->text());
        for (QAbstractButton* b : box->buttons())
            if (b->text() == (seen.size() == 1 ? QStringLiteral("&Help") : QStringLiteral("OK"))) b->click();
    });
    answer.start();
    click(control<QToolButton>("sbAssignEdit"));
    answer.stop();

    // Two equal texts: the box was there once for Help and once more, unchanged, for OK.
    EXPECT_EQ(seen, QStringList(2, kFirstDigit7));
    EXPECT_EQ(platform.help.requests, QStringList{QStringLiteral("topic 1010")});
    EXPECT_TRUE(editorOpen());
}

TEST_F(AddressBookPageTest, ClickingARowWhileAddingSwitchesToChangingThatEntry) {
    putEntry(QStringLiteral("Анна"), QStringLiteral("79110000001"), 1);
    putEntry(QStringLiteral("Борис"), QStringLiteral("79160000002"), 7);
    TFrmMain& w = openBook();
    click(control<QToolButton>("sbAddNumber"));
    type(control<QLineEdit>("eName"), QStringLiteral("Новый"));

    // Choosing a row while the editor is open loads that entry into it and leaves add mode; the
    // name typed for the new entry is dropped.
    clickRow(QStringLiteral("Борис"));
    EXPECT_FALSE(w.addressBookPage().state().AddMode);
    // The page remembers which entry it is changing apart from the name field, so the name can be
    // edited without losing track of the entry.
    EXPECT_EQ(w.addressBookPage().state().EditedEntryName, QStringLiteral("Борис"));
    EXPECT_EQ(control<QLineEdit>("eName")->text(), QStringLiteral("Борис"));
    EXPECT_EQ(control<QLineEdit>("eNum")->text(), QStringLiteral("79160000002"));
    EXPECT_EQ(control<QComboBox>("cbOperator")->currentText(), QStringLiteral("Мегафон"));
    // Code 7 is Мегафон with Москва, so the city box is refilled with the cities of family 2
    // before the entry's own city is selected.
    EXPECT_EQ(itemsOf(control<QComboBox>("cbCity")), FamilyCities(2));
    EXPECT_EQ(control<QComboBox>("cbCity")->currentText(),
              QStringLiteral("Москва"));  // selecting by program keeps the city
    EXPECT_EQ(control<QToolButton>("sbAssignEdit")->text(), QStringLiteral("Изменить"));

    // Only the number is changed. The name still matches the edited entry, so the entry is updated
    // in place and keeps code 7.
    type(control<QLineEdit>("eNum"), QStringLiteral("79160000009"));
    click(control<QToolButton>("sbAssignEdit"));
    EXPECT_EQ(storedEntries(),
              (QStringList{QStringLiteral("Анна/79110000001/1"), QStringLiteral("Борис/79160000009/7")}));
    EXPECT_FALSE(editorOpen());
}

TEST_F(AddressBookPageTest, RenamingOntoAnotherEntryAsksWhetherToReplaceIt) {
    struct Case {
        ModalResult answer;
        QStringList stored;
        bool editorStaysOpen;
    };
    const Case cases[] = {
        {ModalResult::No, {QStringLiteral("Анна/79110000001/1"), QStringLiteral("Борис/79110000002/2")}, true},
        // The other entry keeps its stored name and takes the new number and code.
        {ModalResult::Yes, {QStringLiteral("Борис/79110000009/1")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == ModalResult::Yes ? "Yes" : "No");
        // Each case starts from the same two entries; after a Yes one of them would be gone.
        Registry().deleteKey(AddressBookKey());
        putEntry(QStringLiteral("Анна"), QStringLiteral("79110000001"), 1);
        putEntry(QStringLiteral("Борис"), QStringLiteral("79110000002"), 2);
        platform.dialogs.shown.clear();
        // Opened after the entries are written, so that the list is filled from them.
        openBook();
        clickRow(QStringLiteral("Анна"));
        click(control<QToolButton>("sbEditNumber"));
        // Typed in lower case on purpose: names are matched without regard to letter case, so this
        // collides with the stored Борис.
        type(control<QLineEdit>("eName"), QStringLiteral("борис"));
        type(control<QLineEdit>("eNum"), QStringLiteral("79110000009"));

        // The answer is set before the click because the question is asked and answered while the
        // click is being handled.
        platform.dialogs.answer(c.answer);
        click(control<QToolButton>("sbAssignEdit"));
        ASSERT_EQ(platform.dialogs.shown.size(), 1);
        EXPECT_EQ(platform.dialogs.shown[0].text, kReplaceQuestion);
        EXPECT_EQ(platform.dialogs.shown[0].kind, MsgDlgType::Warning);
        EXPECT_EQ(platform.dialogs.shown[0].buttons, MsgDlgBtn::Yes | MsgDlgBtn::No);
        // After Yes one entry is left: Анна is gone, and Борис has her new number 79110000009 and
        // her code 1. After No both entries are as they were.
        EXPECT_EQ(storedEntries(), c.stored);
        EXPECT_EQ(editorOpen(), c.editorStaysOpen);
        if (c.editorStaysOpen) {
            EXPECT_EQ(control<QLineEdit>("eName")->text(), QStringLiteral("борис"));
        }
    }
}

TEST_F(AddressBookPageTest, ARenameThatOnlyChangesLetterCaseAsksNothing) {
    putEntry(QStringLiteral("Ivan"), QStringLiteral("79110000001"), 3);
    TFrmMain& w = openBook();
    clickRow(QStringLiteral("Ivan"), true);  // a double click opens the entry for changing
    ASSERT_TRUE(editorOpen());
    EXPECT_FALSE(w.addressBookPage().state().AddMode);
    EXPECT_EQ(control<QComboBox>("cbCity")->currentText(), QStringLiteral("Вел. Новгород"));

    // The new name matches a stored one when case is ignored, but that one is the entry being
    // changed, so there is nothing to replace. Unlike a replacement, the stored name takes the new
    // spelling.
    type(control<QLineEdit>("eName"), QStringLiteral("IVAN"));
    click(control<QToolButton>("sbAssignEdit"));
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
    EXPECT_EQ(storedEntries(), QStringList{QStringLiteral("IVAN/79110000001/3")});
    EXPECT_EQ(column(0), QStringList{QStringLiteral("IVAN")});
}

TEST_F(AddressBookPageTest, AHeaderClickSortsByItsColumnAndARefillRestoresNameOrder) {
    // Names in two alphabets and both letter cases, numbers of different lengths and seven
    // different codes, written out of order, so that a sorted column cannot come out right by
    // chance.
    putEntry(QStringLiteral("Яна"), QStringLiteral("79215551234"), 11);
    putEntry(QStringLiteral("борис"), QStringLiteral("0501112233"), 10);
    putEntry(QStringLiteral("Анна"), QStringLiteral("0672223344"), 12);
    putEntry(QStringLiteral("Вера"), QStringLiteral("7921"), 8);
    putEntry(QStringLiteral("alex"), QStringLiteral("0503334455"), 9);
    putEntry(QStringLiteral("Юрий"), QStringLiteral("79210"), 1);
    putEntry(QStringLiteral("Zoe"), QStringLiteral("79031234567"), 6);
    TFrmMain& w = openBook();
    // The order after filling differs from the one a header click gives, so it is taken from the
    // store and not written out here.
    const QStringList nameOrder = AddressBookNames();  // the user's locale, letter case ignored
    ASSERT_EQ(column(0), nameOrder);

    struct Case {
        int column;
        QStringList order;
    };
    // Letter case is ignored for Latin but not for Cyrillic: alex stands before Zoe, yet борис
    // comes last, and МТС precedes Мегафон because its capital Т sorts before a small е. Among the
    // numbers, 7921 would come first by value, but as text it follows those starting with 0 and
    // 79031234567.
    const Case cases[] = {
        // Lower-case Cyrillic comes after every upper-case letter.
        {0,
         {QStringLiteral("alex"), QStringLiteral("Zoe"), QStringLiteral("Анна"), QStringLiteral("Вера"),
          QStringLiteral("Юрий"), QStringLiteral("Яна"), QStringLiteral("борис")}},
        // As text: a number that begins a longer one comes first.
        {1,
         {QStringLiteral("0501112233"), QStringLiteral("0503334455"), QStringLiteral("0672223344"),
          QStringLiteral("79031234567"), QStringLiteral("7921"), QStringLiteral("79210"),
          QStringLiteral("79215551234")}},
        {2,
         {QStringLiteral("Golden Telecom"), QStringLiteral("UMC GSM"), QStringLiteral("WellCom"),
          QStringLiteral("БиЛайн"), QStringLiteral("КиевСтар"), QStringLiteral("МТС"), QStringLiteral("Мегафон")}},
        {3,
         {QStringLiteral("Москва"), QStringLiteral("Санкт-Петербург"), QStringLiteral("Санкт-Петербург"),
          QStringLiteral("Украина"), QStringLiteral("Украина"), QStringLiteral("Украина"), QStringLiteral("Украина")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        clickHeader(c.column);
        EXPECT_EQ(w.addressBookPage().state().SortColumn, c.column);
        // Only the sorted column is compared, so the order of rows with equal text, such as the
        // four with Украина, is left open.
        EXPECT_EQ(column(c.column), c.order);
        clickHeader(c.column);  // always ascending
        EXPECT_EQ(column(c.column), c.order);
    }

    // Storing a new entry refills the list in name order; the sort column stays.
    clickHeader(1);
    click(control<QToolButton>("sbAddNumber"));
    fillEditor(QStringLiteral("Мария"), QStringLiteral("79111111111"), QStringLiteral("МТС"), QStringLiteral("Тверь"));
    click(control<QToolButton>("sbAssignEdit"));
    // The names are read again after storing, so the expected order already includes Мария among
    // the eight.
    EXPECT_EQ(column(0), AddressBookNames());
    EXPECT_EQ(column(0).size(), 8);
    EXPECT_EQ(w.addressBookPage().state().SortColumn, 1);
    // МТС with Тверь is stored as 13, while МТС with Москва is 2: the codes of one operator do not
    // follow one another. The filter leaves out the seven entries written at the start.
    EXPECT_EQ(storedEntries().filter(QStringLiteral("Мария")), QStringList{QStringLiteral("Мария/79111111111/13")});
}

TEST_F(AddressBookPageTest, ARowChangeShowsItsDescriptionAndARefillEmptiesIt) {
    putEntry(QStringLiteral("Анна"), QStringLiteral("79110000001"), 1);
    putEntry(QStringLiteral("Борис"), QStringLiteral("0501112233"), 10);
    TFrmMain& w = openBook();

    // The description joins name, number and operator by two blanks, with the city in brackets;
    // code 10 supplies both UMC GSM and Украина.
    clickRow(QStringLiteral("Борис"));
    EXPECT_EQ(panelTexts(),
              (QStringList{QStringLiteral("Адресатов - 2"), QStringLiteral("Борис  0501112233  UMC GSM (Украина)")}));
    EXPECT_TRUE(control<QToolButton>("sbEditNumber")->isEnabled());
    EXPECT_TRUE(control<QToolButton>("sbDelNumber")->isEnabled());
    EXPECT_FALSE(editorOpen());  // a row change alone does not open the editor

    click(control<QToolButton>("sbAddNumber"));
    // After adding is opened and cancelled no row is current, so the description is empty and the
    // two buttons that need a row are disabled, while the count stays at 2.
    click(control<QToolButton>("sbCancelEdit"));
    EXPECT_FALSE(editorOpen());
    EXPECT_FALSE(w.addressBookPage().state().AddMode);
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Адресатов - 2"), QString()}));
    EXPECT_FALSE(control<QToolButton>("sbEditNumber")->isEnabled());
    EXPECT_FALSE(control<QToolButton>("sbDelNumber")->isEnabled());
}

TEST_F(AddressBookPageTest, DeletingTheEntryOpenInTheEditorLeavesTheEditorAsItWas) {
    putEntry(QStringLiteral("Анна"), QStringLiteral("79110000001"), 1);
    putEntry(QStringLiteral("Борис"), QStringLiteral("79110000002"), 2);
    TFrmMain& w = openBook();
    clickRow(QStringLiteral("Анна"));
    click(control<QToolButton>("sbEditNumber"));

    // No comes first, to show that the entry survives it and that the same row can still be
    // deleted afterwards.
    platform.dialogs.answer(ModalResult::No);
    click(control<QToolButton>("sbDelNumber"));
    ASSERT_EQ(platform.dialogs.shown.size(), 1);
    EXPECT_EQ(platform.dialogs.shown[0].text, kDeleteQuestion);
    EXPECT_EQ(platform.dialogs.shown[0].kind, MsgDlgType::Warning);
    EXPECT_EQ(platform.dialogs.shown[0].buttons, MsgDlgBtn::Yes | MsgDlgBtn::No);
    EXPECT_EQ(storedEntries().size(), 2);

    platform.dialogs.answer(ModalResult::Yes);
    click(control<QToolButton>("sbDelNumber"));
    EXPECT_EQ(storedEntries(), QStringList{QStringLiteral("Борис/79110000002/2")});
    EXPECT_EQ(column(0), QStringList{QStringLiteral("Борис")});
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Адресатов - 1"), QString()}));
    EXPECT_TRUE(editorOpen());
    // The editor stays in change mode although the entry it was opened for is gone, and its fields
    // still hold that entry's values.
    EXPECT_FALSE(w.addressBookPage().state().AddMode);
    EXPECT_EQ(control<QLineEdit>("eName")->text(), QStringLiteral("Анна"));
    // The city box spells this city С-Петербург, while the list shows Санкт-Петербург for the same
    // code 1; expected texts must follow the control they are read from.
    EXPECT_EQ(control<QComboBox>("cbCity")->currentText(), QStringLiteral("С-Петербург"));

    // Applying a change whose entry no longer exists writes it as a new one, with the number and
    // code still held by the editor.
    click(control<QToolButton>("sbAssignEdit"));  // stores the entry again
    EXPECT_EQ(storedEntries(),
              (QStringList{QStringLiteral("Анна/79110000001/1"), QStringLiteral("Борис/79110000002/2")}));
}

// A damaged entry hides none of the others: the whole book is listed and counted, the
// error box names the entry once per filling, and the entry can be mended or deleted.
TEST_F(AddressBookPageTest, ADamagedEntryIsListedNamedOnceAndCanBeEditedOrDeleted) {
    putEntry(QStringLiteral("Анна"), QStringLiteral("79110000001"), 1);
    putEntry(QStringLiteral("Вера"), QStringLiteral("79110000003"), 1);
    // Two damaged entries, so that the test can tell one message per filling from one message per
    // damaged entry.
    for (const QString& name : {QStringLiteral("Борис"), QStringLiteral("Глеб")}) {
        Registry broken;  // no Operator
        ASSERT_TRUE(broken.openKey(AddressBookEntryKey(name), true));
        broken.writeString(kPhoneValue, QStringLiteral("79110000002"));
    }
    openBook();
    const QString damaged =
        QStringLiteral("Запись «Борис» адресной книги повреждена: Invalid data type for 'Operator'");
    // Only Борис is named, the first damaged entry in name order, though Глеб is damaged too.
    EXPECT_EQ(platform.dialogs.errors, QStringList{damaged});
    // A damaged row keeps the name and number that could be read and leaves operator and city
    // blank, as the two bars at its end show.
    EXPECT_EQ(
        rows(),
        (QStringList{QStringLiteral("Анна|79110000001|МТС|Санкт-Петербург"), QStringLiteral("Борис|79110000002||"),
                     QStringLiteral("Вера|79110000003|МТС|Санкт-Петербург"), QStringLiteral("Глеб|79110000002||")}));
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Адресатов - 4"), QString()}));

    // Selecting it says nothing more; the status bar shows what it has.
    clickRow(QStringLiteral("Борис"));
    EXPECT_EQ(platform.dialogs.errors, QStringList{damaged});
    EXPECT_EQ(panelTexts().value(1), QStringLiteral("Борис  79110000002"));
    ASSERT_TRUE(control<QToolButton>("sbEditNumber")->isEnabled());
    click(control<QToolButton>("sbEditNumber"));
    EXPECT_EQ(control<QLineEdit>("eNum")->text(), QStringLiteral("79110000002"));
    EXPECT_EQ(control<QComboBox>("cbOperator")->currentIndex(), -1);
    // The operator must be picked before the city, because picking an operator clears the city.
    pick(control<QComboBox>("cbOperator"), QStringLiteral("МТС"));
    pick(control<QComboBox>("cbCity"), QStringLiteral("Москва"));
    click(control<QToolButton>("sbAssignEdit"));
    // Борис is mended by now, so the filling that follows storing comes to Глеб as its first
    // damaged entry and adds a second message.
    EXPECT_EQ(platform.dialogs.errors.size(), 2);  // the next filling names the next damaged entry
    EXPECT_EQ(platform.dialogs.errors.value(1),
              QStringLiteral("Запись «Глеб» адресной книги повреждена: Invalid data type for 'Operator'"));

    clickRow(QStringLiteral("Глеб"));
    platform.dialogs.answer(ModalResult::Yes);
    // Deleting fills the list again. With Глеб gone no damaged entry is left, so the number of
    // messages stays at 2.
    click(control<QToolButton>("sbDelNumber"));
    EXPECT_EQ(storedEntries(), (QStringList{QStringLiteral("Анна/79110000001/1"), QStringLiteral("Борис/79110000002/2"),
                                            QStringLiteral("Вера/79110000003/1")}));
    EXPECT_EQ(panelTexts().value(0), QStringLiteral("Адресатов - 3"));
    EXPECT_EQ(platform.dialogs.errors.size(), 2);
}

TEST_F(AddressBookPageTest, ANameTheStoreRefusesIsExplainedAndTheEditorKeepsIt) {
    // A backslash separates keys in a registry path, so it cannot be part of a key name, and 256
    // characters is one more than the 255 that a key name may have.
    const QString names[] = {QStringLiteral("Иван\\Пётр"), QString(256, QLatin1Char('x'))};
    openBook();
    click(control<QToolButton>("sbAddNumber"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        platform.dialogs.errors.clear();
        fillEditor(name, QStringLiteral("79110000001"), QStringLiteral("МТС"), QStringLiteral("Москва"));
        click(control<QToolButton>("sbAssignEdit"));
        // The expected text comes from the same function that explains a bad name, so the wording
        // can change without touching this test.
        EXPECT_EQ(platform.dialogs.errors, QStringList{AddressBookNameProblem(name)});
        EXPECT_TRUE(editorOpen());
        EXPECT_EQ(control<QLineEdit>("eName")->text(), name);
        EXPECT_EQ(control<QLineEdit>("eNum")->text(), QStringLiteral("79110000001"));
        EXPECT_TRUE(storedEntries().isEmpty());
    }
}

TEST_F(AddressBookPageTest, AnEntryWithAnUnknownCodeMustGetAnOperatorAndCityBeforeItIsStored) {
    // No operator and city belong to code 99. Unlike a damaged entry the value is there and is a
    // number, but the row looks the same, with both columns blank.
    putEntry(QStringLiteral("Странный"), QStringLiteral("79110000001"), 99);
    openBook();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Странный|79110000001||")});
    clickRow(QStringLiteral("Странный"));
    EXPECT_EQ(panelTexts().value(1), QStringLiteral("Странный  79110000001"));

    click(control<QToolButton>("sbEditNumber"));
    EXPECT_EQ(control<QComboBox>("cbOperator")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("cbCity")->currentIndex(), -1);
    // Name and number are filled from the entry, but storing also needs both choices, so the
    // unknown code cannot be written back as it is.
    EXPECT_FALSE(control<QAction>("aABApply")->isEnabled());
    pick(control<QComboBox>("cbOperator"), QStringLiteral("Мегафон"));
    // The operator alone is not enough: Мегафон has two cities and neither is selected by itself.
    EXPECT_FALSE(control<QAction>("aABApply")->isEnabled());
    pick(control<QComboBox>("cbCity"), QStringLiteral("С-Петербург"));
    EXPECT_TRUE(control<QAction>("aABApply")->isEnabled());
    click(control<QToolButton>("sbAssignEdit"));
    // The two choices replace 99 with 6, the code of Мегафон with С-Петербург.
    EXPECT_EQ(storedEntries(), QStringList{QStringLiteral("Странный/79110000001/6")});
}

TEST_F(AddressBookPageTest, PickingAnOperatorRefillsTheCities) {
    const QStringList family1 = FamilyCities(1);
    struct Case {
        QString operatorName;
        QStringList cities;
        QString selected;
    };
    // Having a single city does not decide whether it is selected: БиЛайн has only Москва and
    // leaves it unpicked, while the four operators with Украина select it at once.
    const Case cases[] = {
        {QStringLiteral("МТС"), family1, QString()},
        {QStringLiteral("Мегафон"), {QStringLiteral("С-Петербург"), QStringLiteral("Москва")}, QString()},
        {QStringLiteral("БиЛайн"), {QStringLiteral("Москва")}, QString()},  // the one city still to be picked
        {QStringLiteral("КиевСтар"), {QStringLiteral("Украина")}, QStringLiteral("Украина")},
        {QStringLiteral("UMC GSM"), {QStringLiteral("Украина")}, QStringLiteral("Украина")},
        {QStringLiteral("Golden Telecom"), {QStringLiteral("Украина")}, QStringLiteral("Украина")},
        {QStringLiteral("WellCom"), {QStringLiteral("Украина")}, QStringLiteral("Украина")},
    };
    openBook();
    click(control<QToolButton>("sbAddNumber"));
    // All picks are made in the same box, each on top of the last. The Ukrainian operators share
    // one list, so Украина has to be selected afresh after every change between them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operatorName.toStdString());
        pick(control<QComboBox>("cbOperator"), c.operatorName);
        EXPECT_EQ(itemsOf(control<QComboBox>("cbCity")), c.cities);
        EXPECT_EQ(control<QComboBox>("cbCity")->currentText(), c.selected);
    }

    // A new operator drops the city chosen before, even where its list holds it too.
    pick(control<QComboBox>("cbOperator"), QStringLiteral("МТС"));
    // Москва is in the lists of both МТС and Мегафон, so keeping it would be possible; the index
    // of -1 below shows that it is dropped all the same.
    pick(control<QComboBox>("cbCity"), QStringLiteral("Москва"));
    pick(control<QComboBox>("cbOperator"), QStringLiteral("Мегафон"));
    EXPECT_EQ(control<QComboBox>("cbCity")->currentIndex(), -1);

    // Adding clears both selections; the city list keeps its items.
    pick(control<QComboBox>("cbCity"), QStringLiteral("Москва"));
    click(control<QToolButton>("sbAddNumber"));
    EXPECT_EQ(control<QComboBox>("cbOperator")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("cbCity")->currentIndex(), -1);
    EXPECT_EQ(itemsOf(control<QComboBox>("cbCity")), FamilyCities(2));
}

// A Phone value of megabytes (written by hand) leaves the page as quick as any: the
// list's cell shows only its start, while the entry keeps the whole value.
TEST_F(AddressBookPageTest, AHugeFieldShowsOnlyItsStartInTheList) {
    // 5,000,001 characters in all, starting with 7.
    const QString huge = QStringLiteral("7") + QString(5'000'000, QLatin1Char('1'));
    putEntry(QStringLiteral("Анна"), huge, 1);
    start();
    select(QStringLiteral("Записная книжка"));
    ASSERT_EQ(column(0), QStringList{QStringLiteral("Анна")});
    const QModelIndex phone = list()->model()->index(0, 1);
    // The model hands out the whole value, so anything that reads it from there still gets the
    // full number.
    EXPECT_EQ(phone.data().toString(), huge);
    // The shortening is done by the cell's delegate, whose displayText() supplies the text to be
    // painted. The cast gives null if the column has some other kind of delegate.
    const auto* cell = qobject_cast<QStyledItemDelegate*>(list()->itemDelegateForIndex(phone));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->displayText(phone.data(), QLocale()), huge.left(TReportListView::kCellText));
    // grab() paints the list into a pixmap, so the cell is really drawn with the huge value behind
    // it and not just asked for its text.
    list()->grab();
}

// The city list drops down five rows at a time, as the form says, and scrolls to the rest.
TEST_F(AddressBookPageTest, TheCityListDropsDownFiveRows) {
    openBook();
    click(control<QToolButton>("sbAddNumber"));
    pick(control<QComboBox>("cbOperator"), QStringLiteral("МТС"));
    auto* city = control<QComboBox>("cbCity");
    // With five cities or fewer the popup could show them all, and the count below would say
    // nothing about the limit.
    ASSERT_GT(city->count(), 5);
    city->showPopup();
    // The popup is given time to open and lay out its rows before their rectangles are read.
    idle();
    const QAbstractItemView* rows = city->view();
    ASSERT_TRUE(rows->isVisible());
    int whole = 0;  // rows shown from top to bottom
    for (int row = 0; row < city->count(); ++row) {
        // visualRect() counts from the top of the viewport, so a row scrolled off above has a
        // negative top.
        const QRect r = rows->visualRect(city->model()->index(row, 0));
        // bottom() is the last pixel line of the row, hence the strict comparison. With rows 16
        // high in a viewport of 80, the fifth covers 64 to 79 and counts, while a sixth would
        // start at 80 and does not. A row cut off at an edge is not counted either.
        if (r.top() >= 0 && r.bottom() < rows->viewport()->height()) ++whole;
    }
    EXPECT_EQ(whole, 5);
    city->hidePopup();
}
