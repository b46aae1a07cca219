// The recipient picker of the new-message page: the menu of address book names and
// the three fields it fills.

#include "Main.h"
#include "addressbook/AddressBookPage.h"
#include "addressbook/AddressBookStore.h"
#include "addressbook/RecipientKind.h"
#include "addressbook/UnitConsts.h"
#include "widgets/PopupMenu.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr int kChooseRecipientPicture = 39;

const QString kDevelopers = QStringLiteral("Разработчикам");
// As long as the developers' number, which is never shown.
const QString kHiddenNumber = QStringLiteral("***********");

// The object names of the menu's two fixed items; an entry's item holds its name as data.
const QString kSendAuthorItem = QStringLiteral("SendAuthor");
const QString kAddNewNumberItem = QStringLiteral("AddNewNumber");

}  // namespace

void TFrmMain::SetUpRecipientPicker() {
    RxSpeedButton1->setIcon(ImageList.icon(kChooseRecipientPicture));
    pmNumbers = NewPopupMenu(this);
    pmNumbers->setObjectName(QStringLiteral("pmNumbers"));
    pmNumbers->addAction(QStringLiteral("группы"));  // replaced at the first opening
}

void TFrmMain::RxSpeedButton1Click() {
    pmNumbers->popup(RxSpeedButton1->mapToGlobal(QPoint(0, RxSpeedButton1->height())));
}

void TFrmMain::pmNumbersPopup() {
    const QStringList names = AddressBookNames();
    PopupMenuItems items(*pmNumbers);
    items.add({.caption = kDevelopers, .hint = kDevelopers, .objectName = kSendAuthorItem});
    if (!names.isEmpty()) {
        items.addSeparator();
        for (const QString& name : names) items.add({.caption = name, .data = name});
    }
    items.addSeparator();
    items.add({.caption = QStringLiteral("Добавить номер..."), .objectName = kAddNewNumberItem});
}

void TFrmMain::pmNumbersItemClick(const QAction* item) {
    if (item->objectName() == kSendAuthorItem)
        SendAuthorClick();
    else if (item->objectName() == kAddNewNumberItem)
        AddNewNumberClick();
    else if (item->data().isValid())
        pmNumbersClick(item);
}

void TFrmMain::pmNumbersClick(const QAction* Sender) {
    const QString name = Sender->data().toString();
    const AddressBookEntryReader entry(name);
    stName->setText(name);
    SetTag(stName, kAddressBookRecipient);
    stNum->setText(entry.Phone());
    stOperator->setText(RecipientLabel(entry.OperatorCode()));  // empty for a code no operator has
}

void TFrmMain::SendAuthorClick() {
    stName->setText(kDevelopers);
    SetTag(stName, kDevelopersRecipient);
    stNum->setText(kHiddenNumber);
    stOperator->setText(kHiddenNumber);
}

// The page is shown without the navigation: the tree, the caption and the status bar
// layout stay, so the count goes into the first panel of the layout there is.
void TFrmMain::AddNewNumberClick() {
    pcMain->setCurrentWidget(tsAddressBook);
    addressBookPage().sbAddNumberClick();
}
