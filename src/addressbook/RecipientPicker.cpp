// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/RecipientPicker.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/OperatorTexts.h"
#include "gateways/LoadedGateways.h"
#include "ui_RecipientPicker.h"
#include "widgets/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>

namespace {

constexpr int kChooseRecipientPicture = 39;

const QString kDevelopers = QStringLiteral("Разработчикам");
// As long as the developers' number, which is never shown.
const QString kHiddenNumber = QStringLiteral("***********");

// The object names of the menu's two fixed items; an entry's item holds its name as data.
const QString kSendAuthorItem = QStringLiteral("SendAuthor");
const QString kAddNewNumberItem = QStringLiteral("AddNewNumber");

}  // namespace

RecipientPicker::RecipientPicker(const PageContext& context, QWidget* parent)
    : QGroupBox(parent),
      ui_(std::make_unique<Ui::RecipientPicker>()),
      gateways_(context.gateways),
      pmNumbers(NewPopupMenu(this)) {
    ui_->setupUi(this);
    ui_->RxSpeedButton1->setIcon(context.pictures.icon(kChooseRecipientPicture));
    setFocusProxy(ui_->RxSpeedButton1);  // the picker's one control that takes the focus
    pmNumbers->setObjectName(QStringLiteral("pmNumbers"));
    pmNumbers->addAction(QStringLiteral("группы"));  // replaced at the first opening

    const GuardedHandlers on(this, context.guard);
    on(ui_->RxSpeedButton1, &QToolButton::clicked, &RecipientPicker::RxSpeedButton1Click);
    on(pmNumbers, &QMenu::aboutToShow, &RecipientPicker::pmNumbersPopup);
    on(pmNumbers, &QMenu::triggered, &RecipientPicker::pmNumbersItemClick);
}

RecipientPicker::~RecipientPicker() = default;

Recipient RecipientPicker::recipient() const {
    return {.kind = Tag(ui_->stName),
            .name = ui_->stName->text(),
            .number = ui_->stNum->text(),
            .operatorCode = pickedCode_};
}

void RecipientPicker::RxSpeedButton1Click() {
    pmNumbers->popup(ui_->RxSpeedButton1->mapToGlobal(QPoint(0, ui_->RxSpeedButton1->height())));
}

void RecipientPicker::pmNumbersPopup() {
    const QStringList names = AddressBookNames();
    PopupMenuItems items(*pmNumbers, names.isEmpty() ? 3 : names.size() + 4);
    items.add({.caption = kDevelopers, .hint = kDevelopers, .objectName = kSendAuthorItem});
    if (!names.isEmpty()) {
        items.addSeparator();
        for (const QString& name : names) items.add({.caption = name, .data = name});
    }
    items.addSeparator();
    items.add({.caption = QStringLiteral("Добавить номер..."), .objectName = kAddNewNumberItem});
}

void RecipientPicker::pmNumbersItemClick(const QAction* item) {
    if (item->objectName() == kAddNewNumberItem) {
        AddNewNumberClick();
        return;
    }
    const auto chosen = qScopeGuard([this] { emit recipientChosen(); });
    if (item->objectName() == kSendAuthorItem)
        SendAuthorClick();
    else if (item->data().isValid())
        pmNumbersClick(item);
}

void RecipientPicker::pmNumbersClick(const QAction* Sender) {
    const QString name = Sender->data().toString();
    const AddressBookEntryReader entry(name);
    ui_->stName->setText(name);
    SetTag(ui_->stName, kAddressBookRecipient);
    ui_->stNum->setText(entry.Phone());
    pickedCode_ = 0;  // kept when the code cannot be read
    pickedCode_ = entry.OperatorCode();
    // Empty for a code that names neither an operator nor a gateway.
    ui_->stOperator->setText(OperatorTextsOf(pickedCode_, gateways_.catalogue()).recipientLabel);
}

void RecipientPicker::SendAuthorClick() {
    ui_->stName->setText(kDevelopers);
    SetTag(ui_->stName, kDevelopersRecipient);
    pickedCode_ = 0;
    ui_->stNum->setText(kHiddenNumber);
    ui_->stOperator->setText(kHiddenNumber);
}

void RecipientPicker::AddNewNumberClick() { emit addNumberChosen(); }
