// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/RecipientPicker.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/OperatorTexts.h"
#include "addressbook/RecipientPickerTexts.h"
#include "gateways/LoadedGateways.h"
#include "ui_RecipientPicker.h"
#include "widgets/PopupMenu.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>

#include <algorithm>

namespace {

constexpr int kChooseRecipientPicture = 39;

const QString kDevelopers = QStringLiteral("Разработчикам");
// As long as the developers' number, which is never shown.
const QString kHiddenNumber = QStringLiteral("***********");

// The object names of the menu's two fixed items; an entry's item holds its name as data.
const QString kSendAuthorItem = QStringLiteral("SendAuthor");
const QString kAddNewNumberItem = QStringLiteral("AddNewNumber");

// What stName tells a screen reader with one recipient, as the form sets it.
const QString kOneRecipientDescription = QStringLiteral("Адресат");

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

QList<Recipient> RecipientPicker::recipients() const {
    if (!several_.isEmpty()) return several_;
    const Recipient one = recipient();
    if (one.name.isEmpty()) return {};
    return {one};
}

void RecipientPicker::setRecipients(const QList<Recipient>& recipients) {
    const auto chosen = qScopeGuard([this] { emit recipientChosen(); });
    if (recipients.size() > 1)
        showSeveral(recipients);
    else
        showOne(recipients.value(0));
}

void RecipientPicker::showOne(const Recipient& recipient) {
    several_.clear();
    for (QLabel* field : {ui_->stName, ui_->stNum}) field->setToolTip(QString());
    ui_->stName->setAccessibleDescription(kOneRecipientDescription);
    ui_->stName->setText(recipient.name);
    SetTag(ui_->stName, recipient.name.isEmpty() ? kNoRecipient : recipient.kind);
    ui_->stNum->setText(recipient.number);
    pickedCode_ = recipient.operatorCode;
    ui_->stOperator->setText(
        recipient.name.isEmpty() ? QString() : OperatorTextsOf(pickedCode_, gateways_.catalogue()).recipientLabel);
}

// Several recipients give way to nothing chosen, which a pick then fills; a single
// choice stays as it is until the pick overwrites it.
void RecipientPicker::leaveSeveral() {
    if (!several_.isEmpty()) showOne({});
}

// The operator field names the gateway when every recipient goes through the same one.
void RecipientPicker::showSeveral(const QList<Recipient>& recipients) {
    several_ = recipients;
    const QString list = RecipientListText(recipients);
    ui_->stName->setText(RecipientNamesText(recipients));
    SetTag(ui_->stName, kAddressBookRecipient);
    ui_->stNum->setText(RecipientCountText(static_cast<int>(recipients.size())));
    for (QLabel* field : {ui_->stName, ui_->stNum}) field->setToolTip(list);
    ui_->stName->setAccessibleDescription(QStringLiteral("Адресаты:\n") + list);
    pickedCode_ = 0;
    const int code = recipients.first().operatorCode;
    const bool oneGateway = std::all_of(recipients.cbegin(), recipients.cend(),
                                        [code](const Recipient& r) { return r.operatorCode == code; });
    ui_->stOperator->setText(oneGateway ? OperatorTextsOf(code, gateways_.catalogue()).recipientLabel : QString());
}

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
    leaveSeveral();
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
    leaveSeveral();
    ui_->stName->setText(kDevelopers);
    SetTag(ui_->stName, kDevelopersRecipient);
    pickedCode_ = 0;
    ui_->stNum->setText(kHiddenNumber);
    ui_->stOperator->setText(kHiddenNumber);
}

void RecipientPicker::AddNewNumberClick() { emit addNumberChosen(); }
