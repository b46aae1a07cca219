// The recipient picker of the new-message page: the menu of address book names and
// the three fields it fills.

#include "Main.h"
#include "addressbook/AddressBookStore.h"
#include "addressbook/RecipientKind.h"
#include "addressbook/UnitConsts.h"

#include <QAction>
#include <QMenu>

namespace {

const QString kDevelopers = QStringLiteral("Разработчикам");
// As long as the developers' number, which is never shown.
const QString kHiddenNumber = QStringLiteral("***********");

// A menu caption that shows the text as it is: "&" would otherwise mark an access key.
QString captionShowing(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

void TFrmMain::RxSpeedButton1Click() {
    pmNumbers->popup(RxSpeedButton1->mapToGlobal(QPoint(0, RxSpeedButton1->height())));
}

void TFrmMain::pmNumbersPopup() {
    const QStringList names = AddressBookNames();
    pmNumbers->clear();
    QAction* developers = pmNumbers->addAction(kDevelopers);
    developers->setStatusTip(kDevelopers);
    on(developers, &QAction::triggered, &TFrmMain::SendAuthorClick);
    if (!names.isEmpty()) {
        pmNumbers->addSeparator();
        for (const QString& name : names) {
            QAction* item = pmNumbers->addAction(captionShowing(name));
            item->setData(name);
            on(item, &QAction::triggered, [this, item] { pmNumbersClick(item); });
        }
    }
    pmNumbers->addSeparator();
    on(pmNumbers->addAction(QStringLiteral("Добавить номер...")), &QAction::triggered, &TFrmMain::AddNewNumberClick);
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
    sbAddNumberClick();
}
