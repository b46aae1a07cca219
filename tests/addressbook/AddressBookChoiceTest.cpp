// SPDX-License-Identifier: GPL-3.0-or-later
// Several rows of the address book chosen at once, and the list's context menu that
// writes to them or puts them into groups.

#include "addressbook/GroupMembership.h"
#include "support/AddressBookWindow.h"

#include <QContextMenuEvent>
#include <QSignalSpy>

namespace {

const QString kFriends = QStringLiteral("Друзья");
const QString kWork = QStringLiteral("Работа");
const QString kFamily = QStringLiteral("Семья");

}  // namespace

class AddressBookChoiceTest : public AddressBookWindowTest {
protected:
    static void putGroups() {
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups"), true));
        reg.writeString(QStringLiteral("101"), kFriends);
        reg.writeString(QStringLiteral("205"), kWork);
        reg.writeString(QStringLiteral("300"), kFamily);
    }

    static void putMember(const QString& name, const QString& groups) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(AddressBookEntryKey(name), false));
        reg.writeString(kGroupsValue, groups);
    }

    // The entry's Groups value as stored; "-" when it has none.
    static QString groupsOf(const QString& name) {
        Registry reg;
        reg.openKeyReadOnly(AddressBookEntryKey(name));
        const RegValue value = reg.readValue(kGroupsValue);
        return value.exists() ? value.text : QStringLiteral("-");
    }

    void clickRowWith(const QString& name, Qt::KeyboardModifiers modifiers) {
        const QModelIndex item = row(name);
        ASSERT_TRUE(item.isValid()) << name.toStdString();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, list()->visualRect(item).center());
        idle();
    }

    QStringList chosenRows() const {
        QStringList names;
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            if (list()->selectionModel()->isRowSelected(r))
                names.append(list()->model()->index(r, 0).data().toString());
        return names;
    }

    QMenu* menu() const { return control<QMenu>("pmAddressBook"); }
    QMenu* groupsMenu() const { return control<QMenu>("pmGroups"); }

    // A right click on the row, as the window system delivers it: the press, which
    // chooses the row unless it is chosen already, then the context menu event.
    void rightClickRow(const QString& name) {
        const QModelIndex item = row(name);
        ASSERT_TRUE(item.isValid()) << name.toStdString();
        const QPoint at = list()->visualRect(item).center();
        QTest::mousePress(list()->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list()->viewport(), &event);
        QTest::mouseRelease(list()->viewport(), Qt::RightButton, {}, at);
        idle();
    }

    // The Menu key on the list, as the window sends it to the widget with the focus: at
    // the centre of its cursor, the current row.
    void pressMenuKey() {
        list()->setFocus();
        const QPoint at = list()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, list()->mapToGlobal(at));
        QCoreApplication::sendEvent(list(), &event);
        idle();
    }

    // The open menu's items, "-" for a separator and "(...)" round a disabled one.
    QStringList menuItems(const QMenu* shown) const {
        QStringList items;
        for (const QAction* a : shown->actions())
            items.append(a->isSeparator() ? QStringLiteral("-")
                         : a->isEnabled() ? a->text()
                                          : QLatin1Char('(') + a->text() + QLatin1Char(')'));
        return items;
    }

    // The group items as "caption+" (all chosen are members), "caption-" (none) or
    // "caption~" (some: unchecked with the partly checked mark).
    QStringList groupItems() const {
        QStringList items;
        for (const QAction* a : groupsMenu()->actions()) {
            EXPECT_TRUE(a->isCheckable()) << a->text().toStdString();
            const bool partly = !a->icon().isNull();
            EXPECT_FALSE(partly && a->isChecked()) << a->text().toStdString();
            items.append(a->text() + (a->isChecked() ? QLatin1Char('+')
                                      : partly       ? QLatin1Char('~')
                                                     : QLatin1Char('-')));
        }
        return items;
    }

    // Chooses a group from the open menu with the keyboard: down to "Группы", right into
    // it, down to the group, Enter.
    void chooseGroupWithKeys(const QString& caption) {
        ASSERT_TRUE(menu()->isVisible());
        QTest::keyClick(menu(), Qt::Key_Down);
        QTest::keyClick(menu(), Qt::Key_Down);
        ASSERT_EQ(menu()->activeAction(), groupsMenu()->menuAction());
        QTest::keyClick(menu(), Qt::Key_Right);
        ASSERT_TRUE(groupsMenu()->isVisible());
        const QList<QAction*> items = groupsMenu()->actions();
        for (int i = 0; i < 10 && groupsMenu()->activeAction() && groupsMenu()->activeAction()->text() != caption; ++i)
            QTest::keyClick(groupsMenu(), Qt::Key_Down);
        ASSERT_NE(groupsMenu()->activeAction(), nullptr);
        ASSERT_EQ(groupsMenu()->activeAction()->text(), caption);
        QTest::keyClick(groupsMenu(), Qt::Key_Return);
        idle();
        EXPECT_FALSE(menu()->isVisible());
    }

    void closeMenu() {
        menu()->close();
        idle();
    }

    void putFive() {
        // Numbers in the reverse order of the names, so that sorting by them reverses the list.
        putEntry(QStringLiteral("Анна"), QStringLiteral("79110000005"), 1);
        putEntry(QStringLiteral("Борис"), QStringLiteral("79110000004"), 1);
        putEntry(QStringLiteral("Вера"), QStringLiteral("79110000003"), 1);
        putEntry(QStringLiteral("Глеб"), QStringLiteral("79110000002"), 1);
        putEntry(QStringLiteral("Дина"), QStringLiteral("79110000001"), 1);
    }
};

TEST_F(AddressBookChoiceTest, ThreeRowsChosenWithShiftAndCtrlAreWrittenToInListOrder) {
    putFive();
    TFrmMain& w = openBook();
    QSignalSpy written(&w.addressBookPage(), &AddressBookPage::writeToChosen);
    // The page's signal alone: the window would show the new-message page each time
    // (tests/frame), and this test goes on working the list.
    QObject::disconnect(&w.addressBookPage(), &AddressBookPage::writeToChosen, &w, nullptr);

    clickRow(QStringLiteral("Борис"));
    clickRowWith(QStringLiteral("Вера"), Qt::ShiftModifier);
    clickRowWith(QStringLiteral("Дина"), Qt::ControlModifier);
    EXPECT_EQ(chosenRows(), (QStringList{QStringLiteral("Борис"), QStringLiteral("Вера"), QStringLiteral("Дина")}));
    // The status bar and the buttons follow the current row, the last one clicked.
    EXPECT_TRUE(panelTexts().value(1).startsWith(QStringLiteral("Дина  79110000001")));
    EXPECT_TRUE(control<QToolButton>("sbEditNumber")->isEnabled());

    rightClickRow(QStringLiteral("Вера"));  // a chosen row keeps the choice and becomes the current one
    ASSERT_TRUE(menu()->isVisible());
    EXPECT_EQ(chosenRows().size(), 3);
    EXPECT_TRUE(panelTexts().value(1).startsWith(QStringLiteral("Вера  79110000003")));
    EXPECT_EQ(menuItems(menu()), (QStringList{QStringLiteral("Написать выбранным (3)"), QStringLiteral("Группы"),
                                              QStringLiteral("-"), QStringLiteral("Импорт контактов…"),
                                              QStringLiteral("Экспорт контактов…")}));
    EXPECT_EQ(menuItems(groupsMenu()), QStringList{QStringLiteral("(Нет групп)")});
    QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(menu()->actions().first()).center());
    idle();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0][0].toStringList(),
              (QStringList{QStringLiteral("Борис"), QStringLiteral("Вера"), QStringLiteral("Дина")}));

    // Sorted by the number, the list and so the names run the other way.
    clickHeader(1);
    pressMenuKey();
    ASSERT_TRUE(menu()->isVisible());
    QTest::keyClick(menu(), Qt::Key_Down);
    QTest::keyClick(menu(), Qt::Key_Return);
    idle();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[1][0].toStringList(),
              (QStringList{QStringLiteral("Дина"), QStringLiteral("Вера"), QStringLiteral("Борис")}));

    // Ctrl+A takes every row; the status bar keeps to the current one.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
    idle();
    EXPECT_EQ(chosenRows().size(), 5);
    EXPECT_TRUE(panelTexts().value(1).startsWith(QStringLiteral("Вера  79110000003")));
    rightClickRow(QStringLiteral("Анна"));
    EXPECT_EQ(menu()->actions().first()->text(), QStringLiteral("Написать выбранным (5)"));
    closeMenu();

    // A right click on a row outside the choice chooses that row alone.
    clickRow(QStringLiteral("Глеб"));
    clickRowWith(QStringLiteral("Анна"), Qt::ControlModifier);
    rightClickRow(QStringLiteral("Вера"));
    EXPECT_EQ(chosenRows(), QStringList{QStringLiteral("Вера")});
    EXPECT_EQ(menu()->actions().first()->text(), QStringLiteral("Написать выбранным (1)"));
    closeMenu();
}

TEST_F(AddressBookChoiceTest, APlainClickChoosesOneRowAndTheEditorFollowsTheCurrentRow) {
    putFive();
    TFrmMain& w = openBook();
    clickRow(QStringLiteral("Анна"));
    click(control<QToolButton>("sbEditNumber"));
    ASSERT_TRUE(editorOpen());

    clickRowWith(QStringLiteral("Вера"), Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>("eName")->text(), QStringLiteral("Вера"));
    clickRowWith(QStringLiteral("Глеб"), Qt::ShiftModifier);
    EXPECT_EQ(chosenRows(), (QStringList{QStringLiteral("Анна"), QStringLiteral("Вера"), QStringLiteral("Глеб")}));
    EXPECT_EQ(control<QLineEdit>("eName")->text(), QStringLiteral("Глеб"));
    EXPECT_EQ(w.addressBookPage().state().EditedEntryName, QStringLiteral("Глеб"));

    // Taking the current row out of the choice: with several rows left none is followed
    // and there is nothing to edit or delete; with one left, it is followed.
    clickRowWith(QStringLiteral("Глеб"), Qt::ControlModifier);
    EXPECT_EQ(chosenRows(), (QStringList{QStringLiteral("Анна"), QStringLiteral("Вера")}));
    EXPECT_FALSE(control<QToolButton>("sbEditNumber")->isEnabled());
    EXPECT_FALSE(control<QToolButton>("sbDelNumber")->isEnabled());
    clickRowWith(QStringLiteral("Вера"), Qt::ControlModifier);
    EXPECT_EQ(chosenRows(), QStringList{QStringLiteral("Анна")});
    EXPECT_EQ(control<QLineEdit>("eName")->text(), QStringLiteral("Анна"));
    EXPECT_TRUE(control<QToolButton>("sbDelNumber")->isEnabled());

    // A plain click on one of several chosen rows leaves it alone chosen, as ever.
    clickRow(QStringLiteral("Анна"));
    clickRowWith(QStringLiteral("Дина"), Qt::ShiftModifier);
    EXPECT_EQ(chosenRows(), (QStringList{QStringLiteral("Анна"), QStringLiteral("Борис"), QStringLiteral("Вера"),
                                         QStringLiteral("Глеб"), QStringLiteral("Дина")}));
    clickRow(QStringLiteral("Борис"));
    EXPECT_EQ(chosenRows(), QStringList{QStringLiteral("Борис")});
    EXPECT_EQ(control<QLineEdit>("eName")->text(), QStringLiteral("Борис"));
    EXPECT_TRUE(panelTexts().value(1).startsWith(QStringLiteral("Борис  79110000004")));

    // Deleting takes the row the editor shows, and only it.
    clickRowWith(QStringLiteral("Вера"), Qt::ShiftModifier);
    platform.dialogs.answer(ModalResult::Yes);
    click(control<QToolButton>("sbDelNumber"));
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Анна"), QStringLiteral("Борис"), QStringLiteral("Глеб"),
                                      QStringLiteral("Дина")}));
}

TEST_F(AddressBookChoiceTest, GroupItemsShowAllSomeOrNoneAndChoosingOneJoinsOrLeavesForAll) {
    putGroups();
    putFive();
    putMember(QStringLiteral("Анна"), QStringLiteral("101,205"));
    putMember(QStringLiteral("Борис"), QStringLiteral("101"));
    openBook();

    const struct {
        const char* what;
        QStringList chosen;
        QStringList items;  // before
        QString choose;
        QStringList groups;  // of Анна, Борис, Вера afterwards
    } steps[] = {
        {"some are at work: all join",
         {QStringLiteral("Анна"), QStringLiteral("Борис")},
         {kFriends + '+', kWork + '~', kFamily + '-'},
         kWork,
         {QStringLiteral("101,205"), QStringLiteral("101,205"), QStringLiteral("-")}},
        {"all are at work: all leave",
         {QStringLiteral("Анна"), QStringLiteral("Борис")},
         {kFriends + '+', kWork + '+', kFamily + '-'},
         kWork,
         {QStringLiteral("101"), QStringLiteral("101"), QStringLiteral("-")}},
        {"none is family: all join",
         {QStringLiteral("Борис"), QStringLiteral("Вера")},
         {kFriends + '~', kWork + '-', kFamily + '-'},
         kFamily,
         {QStringLiteral("101"), QStringLiteral("101,300"), QStringLiteral("300")}},
        {"some are friends: all join",
         {QStringLiteral("Анна"), QStringLiteral("Борис"), QStringLiteral("Вера")},
         {kFriends + '~', kWork + '-', kFamily + '~'},
         kFriends,
         {QStringLiteral("101"), QStringLiteral("101,300"), QStringLiteral("300,101")}},
        {"one chosen, a friend: leaves",
         {QStringLiteral("Вера")},
         {kFriends + '+', kWork + '-', kFamily + '+'},
         kFriends,
         {QStringLiteral("101"), QStringLiteral("101,300"), QStringLiteral("300")}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        clickRow(step.chosen.first());
        for (const QString& name : step.chosen.mid(1)) clickRowWith(name, Qt::ControlModifier);
        ASSERT_EQ(chosenRows(), step.chosen);
        rightClickRow(step.chosen.last());
        ASSERT_TRUE(menu()->isVisible());
        EXPECT_EQ(groupItems(), step.items);
        chooseGroupWithKeys(step.choose);
        EXPECT_EQ((QStringList{groupsOf(QStringLiteral("Анна")), groupsOf(QStringLiteral("Борис")),
                               groupsOf(QStringLiteral("Вера"))}),
                  step.groups);
        EXPECT_TRUE(platform.dialogs.errors.isEmpty());
    }
    EXPECT_EQ(GroupMembers(101), (QStringList{QStringLiteral("Анна"), QStringLiteral("Борис")}));
}

TEST_F(AddressBookChoiceTest, AnEntryGoneMeanwhileIsNamedAndNoEntryChanges) {
    putGroups();
    putFive();
    openBook();
    clickRow(QStringLiteral("Анна"));
    clickRowWith(QStringLiteral("Борис"), Qt::ControlModifier);
    rightClickRow(QStringLiteral("Борис"));
    DeleteAddressBookEntry(QStringLiteral("Борис"));  // by another copy of the program
    chooseGroupWithKeys(kFriends);
    EXPECT_EQ(platform.dialogs.errors, QStringList{QStringLiteral("Записи «Борис» нет в адресной книге.")});
    EXPECT_EQ(groupsOf(QStringLiteral("Анна")), QStringLiteral("-"));
}

TEST_F(AddressBookChoiceTest, WithNothingChosenTheMenuOffersNothing) {
    putGroups();
    openBook();
    const QPoint at = list()->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list()->viewport(), &event);
    idle();
    ASSERT_TRUE(menu()->isVisible());
    EXPECT_EQ(menuItems(menu()), (QStringList{QStringLiteral("(Написать выбранным (0))"), QStringLiteral("(Группы)"),
                                              QStringLiteral("-"), QStringLiteral("Импорт контактов…"),
                                              QStringLiteral("(Экспорт контактов…)")}));
    closeMenu();
}
