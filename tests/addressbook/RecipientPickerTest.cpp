// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/Recipient.h"
#include "support/AddressBookWindow.h"

namespace {

// Drives the recipient menu of the new-message page and checks the labels it fills. A test puts
// entries into the registry, opens the menu, which is built from the book at that moment, chooses
// an item by its caption and then reads the name, tag, number and operator through recipient().
// The page must be showing before the menu is used, so most tests select its tree node first.
// Choosing to add a number leads to the address book editor instead and leaves the labels alone.
const QString kDevelopers = QStringLiteral("Разработчикам");
const QString kAddNumber = QStringLiteral("Добавить номер...");
const QString kAsterisks = QStringLiteral("***********");

}  // namespace

class RecipientPickerTest : public AddressBookWindowTest {
protected:
    // stName, its tag, stNum and stOperator.
    QStringList recipient() const {
        // The tag tells the kind of recipient: 0 while none is chosen, 1 for an entry of the book
        // and 1000 for the developers.
        return {control<QLabel>("stName")->text(), QString::number(Tag(control<QLabel>("stName"))),
                control<QLabel>("stNum")->text(), control<QLabel>("stOperator")->text()};
    }
};

TEST_F(RecipientPickerTest, TheFieldsAndTheButtonStandWhereTheFormPutsThem) {
    // Building the page is enough here: the geometry must be right without waiting for a layout at
    // first show.
    start().newMessagePage();  // before it is first shown
    struct Place {
        QWidget* control;
        QRect geometry;
    };
    const Place places[] = {{control<QFrame>("Panel18"), {12, 21, 149, 28}},
                            {control<QToolButton>("RxSpeedButton1"), {2, 2, 144, 24}},
                            {control<QLabel>("stName"), {12, 56, 149, 17}},
                            {control<QLabel>("stNum"), {172, 28, 145, 17}},
                            {control<QLabel>("stOperator"), {172, 56, 145, 17}}};
    for (const Place& p : places) EXPECT_EQ(p.control->geometry(), p.geometry) << p.control->objectName().toStdString();
    EXPECT_EQ(control<QFrame>("Panel18")->parentWidget(), control<QGroupBox>("GroupBox3"));
    EXPECT_EQ(control<QGroupBox>("GroupBox3")->title(), QStringLiteral("Кому: "));
    EXPECT_EQ(control<QToolButton>("RxSpeedButton1")->text(), QStringLiteral(" Выберите адресата"));
    EXPECT_EQ(control<QToolButton>("RxSpeedButton1")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(control<QToolButton>("RxSpeedButton1")->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(control<QToolButton>("RxSpeedButton1")->icon().isNull());
    EXPECT_EQ(control<QToolButton>("RxSpeedButton1")->menu(), nullptr);  // so no drop-down arrow is drawn
    EXPECT_EQ(recipient(), (QStringList{QString(), QStringLiteral("0"), QString(), QString()}));
}

TEST_F(RecipientPickerTest, AnEmptyBooksMenuHoldsTheDevelopersAndAddingANumber) {
    start().newMessagePage();  // before it is first shown
    // Until it is first opened the menu holds a single placeholder item, which the opening
    // replaces.
    ASSERT_EQ(control<QMenu>("pmNumbers")->actions().size(), 1);
    EXPECT_EQ(control<QMenu>("pmNumbers")->actions()[0]->text(), QStringLiteral("группы"));

    EXPECT_EQ(openRecipientMenu(), (QStringList{kDevelopers, QStringLiteral("-"), kAddNumber}));
    EXPECT_EQ(control<QMenu>("pmNumbers")->actions()[0]->statusTip(), kDevelopers);
    EXPECT_TRUE(control<QMenu>("pmNumbers")->isVisible());
    // The menu is a window of its own, so the button's lower edge is mapped to screen coordinates
    // before the two are compared.
    EXPECT_GE(control<QMenu>("pmNumbers")->y(),
              control<QToolButton>("RxSpeedButton1")
                  ->mapToGlobal(QPoint(0, control<QToolButton>("RxSpeedButton1")->height()))
                  .y());
    // The popup would otherwise still be open when the test ends.
    control<QMenu>("pmNumbers")->hide();
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

TEST_F(RecipientPickerTest, TheMenuListsTheNamesInTheOrderOfTheAddressBookList) {
    const QStringList names = {
        QStringLiteral("Tom & Jerry"), QStringLiteral("ольга"), QStringLiteral("Олег"), QStringLiteral("alex"),
        QStringLiteral("Zoe"),         QStringLiteral("Борис"), QStringLiteral("-")};
    // Number and operator code grow with the index, so a chosen item can be traced to its entry:
    // "Tom & Jerry" at 0 has 79110000000 and code 1, which the last check expects.
    for (int i = 0; i < names.size(); ++i) putEntry(names[i], QStringLiteral("7911000000%1").arg(i), 1 + i);
    openBook();
    const QStringList listOrder = column(0);
    ASSERT_EQ(listOrder.size(), names.size());

    select(QStringLiteral("Написать новое"));
    const QStringList captions = openRecipientMenu();
    // Seven names and four fixed items: the developers, a separator, and after the names another
    // separator and the item for adding a number.
    ASSERT_EQ(captions.size(), names.size() + 4);
    EXPECT_EQ(captions.first(), kDevelopers);
    EXPECT_EQ(captions.mid(captions.size() - 2), (QStringList{QStringLiteral("-"), kAddNumber}));
    QStringList menuNames;
    // Skips the developers and the first separator. The names are read from the item's data, since
    // the captions have "&" doubled and would not equal the list.
    for (const QAction* a : control<QMenu>("pmNumbers")->actions().mid(2, names.size()))
        menuNames.append(a->data().toString());
    EXPECT_EQ(menuNames, listOrder);
    // No access keys: "&" is shown as typed, and "-" is a name, not a separator.
    EXPECT_TRUE(captions.contains(QStringLiteral("Tom && Jerry")));
    EXPECT_FALSE(control<QMenu>("pmNumbers")->actions()[2 + listOrder.indexOf(QStringLiteral("-"))]->isSeparator());

    // The item is picked by its escaped caption, yet the label has to show the name with a single
    // "&".
    chooseFromMenu(QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(recipient(), (QStringList{QStringLiteral("Tom & Jerry"), QStringLiteral("1"),
                                        QStringLiteral("79110000000"), QStringLiteral("МТС (Санкт-Петербург)")}));
}

TEST_F(RecipientPickerTest, TheMenuIsRebuiltFromTheBookAtEveryOpening) {
    start();
    select(QStringLiteral("Написать новое"));
    EXPECT_EQ(openRecipientMenu(), (QStringList{kDevelopers, QStringLiteral("-"), kAddNumber}));
    control<QMenu>("pmNumbers")->hide();

    // The item that was "Добавить номер..." now stands for an entry, and does its job.
    putEntry(QStringLiteral("Анна"), QStringLiteral("79160000002"), 7);
    putEntry(QStringLiteral("Борис"), QStringLiteral("79160000003"), 7);
    EXPECT_EQ(openRecipientMenu(), (QStringList{kDevelopers, QStringLiteral("-"), QStringLiteral("Анна"),
                                                QStringLiteral("Борис"), QStringLiteral("-"), kAddNumber}));
    chooseFromMenu(QStringLiteral("Анна"));
    EXPECT_EQ(control<QStackedWidget>("pcMain")->currentWidget(), control<QWidget>("tsNewSMS"));
    EXPECT_EQ(recipient().value(0), QStringLiteral("Анна"));

    // The chosen entry is removed from the book behind the menu's back; the next opening no longer
    // lists it.
    Registry().deleteKey(AddressBookEntryKey(QStringLiteral("Анна")));
    EXPECT_EQ(openRecipientMenu(), (QStringList{kDevelopers, QStringLiteral("-"), QStringLiteral("Борис"),
                                                QStringLiteral("-"), kAddNumber}));
    chooseFromMenu(kAddNumber);
    EXPECT_EQ(control<QStackedWidget>("pcMain")->currentWidget(), control<QWidget>("tsAddressBook"));
    EXPECT_EQ(recipient().value(0), QStringLiteral("Анна"));  // the fields keep the last choice
}

TEST_F(RecipientPickerTest, TheDevelopersEntryHidesItsNumberAndAnEntryReplacesIt) {
    putEntry(QStringLiteral("Анна"), QStringLiteral("79160000002"), 6);
    start();
    select(QStringLiteral("Написать новое"));

    openRecipientMenu();
    chooseFromMenu(kDevelopers);
    EXPECT_EQ(recipient(), (QStringList{kDevelopers, QStringLiteral("1000"), kAsterisks, kAsterisks}));
    // Ties the literal 1000 above to the constant, so that the two cannot drift apart.
    EXPECT_EQ(Tag(control<QLabel>("stName")), kDevelopersRecipient);

    openRecipientMenu();
    chooseFromMenu(QStringLiteral("Анна"));
    // All four fields are replaced, so neither the asterisks nor the developers' tag remains to
    // mark an ordinary entry.
    EXPECT_EQ(recipient(), (QStringList{QStringLiteral("Анна"), QStringLiteral("1"), QStringLiteral("79160000002"),
                                        QStringLiteral("Мегафон (СПб)")}));
    EXPECT_FALSE(control<QMenu>("pmNumbers")->isVisible());
}

TEST_F(RecipientPickerTest, AnEntryWithAnUnknownCodeShowsNoOperator) {
    // Code 0 belongs to no operator. The entry can still be chosen with its name and number; just
    // the operator label stays empty.
    putEntry(QStringLiteral("Странный"), QStringLiteral("79110000001"), 0);
    start();
    select(QStringLiteral("Написать новое"));
    openRecipientMenu();
    chooseFromMenu(QStringLiteral("Странный"));
    EXPECT_EQ(recipient(),
              (QStringList{QStringLiteral("Странный"), QStringLiteral("1"), QStringLiteral("79110000001"), QString()}));
}

TEST_F(RecipientPickerTest, AnEntryGoneSinceTheMenuOpenedFailsAfterTheFieldsBeforeTheCode) {
    putEntry(QStringLiteral("Анна"), QStringLiteral("79160000002"), 6);
    start();
    select(QStringLiteral("Написать новое"));
    openRecipientMenu();
    // Fills the labels with known marks first, so that the final check can tell a field that was
    // written from one left over.
    chooseFromMenu(kDevelopers);
    openRecipientMenu();
    // Deleted while the menu is open, so the item still stands for an entry that the registry no
    // longer has.
    Registry().deleteKey(AddressBookEntryKey(QStringLiteral("Анна")));
    chooseFromMenu(QStringLiteral("Анна"));

    EXPECT_EQ(platform.dialogs.errors, QStringList{QStringLiteral("Invalid data type for 'Operator'")});
    // Shows how far the choice got: name and tag are set, the missing number reads as an empty
    // text, and then reading the operator code fails, which leaves the developers' asterisks in
    // the last label.
    EXPECT_EQ(recipient(), (QStringList{QStringLiteral("Анна"), QStringLiteral("1"), QString(), kAsterisks}));
}

TEST_F(RecipientPickerTest, AddingANumberOpensTheEditorWhileTheTreeKeepsItsNode) {
    putEntry(QStringLiteral("Анна"), QStringLiteral("79160000002"), 6);
    putEntry(QStringLiteral("Борис"), QStringLiteral("79160000003"), 7);
    TFrmMain& w = start();
    select(QStringLiteral("Написать новое"));
    // Remembered to show that opening the editor this way does not retitle the window.
    const QString caption = w.windowTitle();

    openRecipientMenu();
    chooseFromMenu(kAddNumber);
    EXPECT_EQ(control<QStackedWidget>("pcMain")->currentWidget(), control<QWidget>("tsAddressBook"));
    // The page changes without a tree selection, so the tree still points at the new-message node
    // while the address book is displayed.
    ASSERT_EQ(control<QTreeWidget>("TreeView")->selectedItems().size(), 1);
    EXPECT_EQ(control<QTreeWidget>("TreeView")->selectedItems()[0]->text(0), QStringLiteral("Написать новое"));
    EXPECT_EQ(w.windowTitle(), caption);
    // The new-message layout stays: its first panel takes the count, the refill empties the second.
    EXPECT_EQ(window->statusBar().panelWidth(0), 130);
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Адресатов - 2"), QString()}));
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Анна"), QStringLiteral("Борис")}));
    EXPECT_TRUE(editorOpen());
    // The editor has to be in add mode with its name and operator blank, or applying it could
    // change an existing entry.
    EXPECT_TRUE(w.addressBookPage().state().AddMode);
    EXPECT_TRUE(control<QLineEdit>("eName")->text().isEmpty());
    EXPECT_EQ(control<QComboBox>("cbOperator")->currentIndex(), -1);
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}
