// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "addressbook/AddressBookPage.h"
#include "addressbook/AddressBookStore.h"
#include "composer/NewMessagePage.h"
#include "support/MainWindowFixture.h"
#include "support/TypeText.h"
#include "widgets/Memo.h"
#include "widgets/ReportListView.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>

// The real window with helpers to prepare address book entries and to work the
// address book page and the recipient menu as a user does.
class AddressBookWindowTest : public MainWindowTest {
protected:
    // A user with the Russian locale, whatever the machine running the tests has.
    AddressBookWindowTest() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~AddressBookWindowTest() override { QLocale::setDefault(QLocale::system()); }

    static void putEntry(const QString& name, const QString& phone, int code) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(AddressBookEntryKey(name), true));
        reg.writeString(kPhoneValue, phone);
        reg.writeInteger(kOperatorValue, code);
    }

    // Every entry as "name/phone/code", in the order the registry lists the keys.
    static QStringList storedEntries() {
        QStringList entries;
        Registry book;
        if (!book.openKeyReadOnly(AddressBookKey())) return entries;
        for (const QString& name : book.getKeyNames()) {
            Registry reg;
            reg.openKeyReadOnly(AddressBookEntryKey(name));
            entries.append(name + QLatin1Char('/') + reg.readString(kPhoneValue) + QLatin1Char('/') +
                           QString::number(reg.readInteger(kOperatorValue)));
        }
        return entries;
    }

    // Starts the window and shows the address book from the tree.
    TFrmMain& openBook() {
        TFrmMain& w = start();
        select(QStringLiteral("Записная книжка"));
        return w;
    }

    TReportListView* list() const { return control<TReportListView>("ListView3"); }

    // The list's rows, each as its four cells joined by "|".
    QStringList rows() const {
        const QAbstractItemModel& model = *list()->model();
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column) cells.append(model.index(row, column).data().toString());
            texts.append(cells.join(QLatin1Char('|')));
        }
        return texts;
    }

    // One column of the list, top to bottom.
    QStringList column(int index) const {
        const QAbstractItemModel& model = *list()->model();
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) texts.append(model.index(row, index).data().toString());
        return texts;
    }

    // The row of the entry with this name; invalid if none.
    QModelIndex row(const QString& name) const {
        const QAbstractItemModel& model = *list()->model();
        return model.match(model.index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly).value(0);
    }

    void clickRow(const QString& name, bool twice = false) {
        const QModelIndex item = row(name);
        ASSERT_TRUE(item.isValid()) << name.toStdString();
        list()->scrollTo(item);
        const QPoint at = list()->visualRect(item).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
        idle();
    }

    void clickHeader(int column) {
        QHeaderView* header = list()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        idle();
    }

    void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        idle();
    }

    // Replaces the field's text as the user does: select all, then type.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
        }
        idle();
    }

    // Picks an item from the combo box's drop-down list with the mouse.
    void pick(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        list->scrollTo(list->model()->index(index, 0));  // a list of a few rows scrolls to it first
        const QRect r = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        idle();
    }

    // Fills the editor's four fields.
    void fillEditor(const QString& name, const QString& number, const QString& operatorName, const QString& city) {
        type(control<QLineEdit>("eName"), name);
        type(control<QLineEdit>("eNum"), number);
        pick(control<QComboBox>("cbOperator"), operatorName);
        if (control<QComboBox>("cbCity")->currentText() != city) pick(control<QComboBox>("cbCity"), city);
    }

    // Starts the window, shows the new-message page, picks the recipient from the menu
    // and types the message into the box.
    TFrmMain& compose(const QString& recipient, const QString& message) {
        TFrmMain& w = start();
        select(QStringLiteral("Написать новое"));
        openRecipientMenu();
        chooseFromMenu(recipient);
        control<TMemo>("mMsg")->setFocus();
        TypeText(control<TMemo>("mMsg"), message);
        idle();
        return w;
    }

    bool editorOpen() const { return !control<QFrame>("Panel6")->isHidden(); }

    // Opens the recipient menu with its button; the menu's captions, "-" for a separator.
    QStringList openRecipientMenu() {
        click(control<QToolButton>("RxSpeedButton1"));
        QStringList captions;
        for (const QAction* a : control<QMenu>("pmNumbers")->actions())
            captions.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return captions;
    }

    // Chooses the open menu's item with this caption with the mouse.
    void chooseFromMenu(const QString& caption) {
        QMenu* menu = control<QMenu>("pmNumbers");
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || a->text() != caption) continue;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            idle();
            return;
        }
        FAIL() << "no menu item " << caption.toStdString();
    }
};
