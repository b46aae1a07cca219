// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/NewMessagePage.h"

#include "addressbook/RecipientPicker.h"
#include "gateways/LoadedGateways.h"
#include "platform/Cp1251Fields.h"
#include "ui_NewMessagePage.h"

#include <QAction>
#include <QMenu>
#include <QStringListModel>

#include <iterator>

namespace {

constexpr int kClearPicture = 70;
constexpr int kUndoPicture = 71;
constexpr int kSignaturePicture = 72;

}  // namespace

NewMessagePage::NewMessagePage(const PageContext& context, const QStringListModel& signatures, QAction* sendAction,
                               QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::NewMessagePage>()),
      statusBar_(context.statusBar),
      gateways_(context.gateways),
      signatures_(signatures) {
    ui_->setupUi(this);
    picker_ = new RecipientPicker(context, this);
    // Tab goes as the page is used: the picker, the message, the hang-up box,
    // "Отправить"; then the message toolbar's buttons.
    QWidget* const chain[] = {picker_->focusProxy(), ui_->mMsg,        ui_->cbInetDisconnect, ui_->RxSpeedButton2,
                              ui_->ToolButton2,      ui_->ToolButton4, ui_->ToolButton9};
    for (std::size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
    RestrictTextFieldsToCp1251(this);

    ui_->mMsg->SetWantReturns(false);
    // The toolbar's hints are no tooltips: the actions have no captions to show
    // instead, and the hints are kept as status tips.
    aClearMsgBox = context.actions.Add(QStringLiteral("aClearMsgBox"), {.hint = QStringLiteral("Очистить"),
                                                                        .icon = context.pictures.icon(kClearPicture),
                                                                        .execute = [this] { aClearMsgBoxExecute(); }});
    aUndoMsgBox = context.actions.Add(QStringLiteral("aUndoMsgBox"), {.icon = context.pictures.icon(kUndoPicture),
                                                                      .execute = [this] { aUndoMsgBoxExecute(); },
                                                                      .update = [this] { aUndoMsgBoxUpdate(); }});
    aUndoMsgBox->setEnabled(false);
    ui_->ToolButton2->setDefaultAction(aClearMsgBox);
    ui_->ToolButton4->setDefaultAction(aUndoMsgBox);
    // The undo action has no hint to read in place of a caption.
    ui_->ToolButton4->setAccessibleName(QStringLiteral("Отменить"));
    pmSignature = new QMenu(this);
    pmSignature->setObjectName(QStringLiteral("pmSignature"));
    ui_->ToolButton9->setIcon(context.pictures.icon(kSignaturePicture));
    ui_->ToolButton9->setMenu(pmSignature);
    ui_->RxSpeedButton2->setDefaultAction(sendAction);
    ui_->RxSpeedButton2->setToolButtonStyle(Qt::ToolButtonTextOnly);

    const GuardedHandlers on(this, context.guard);
    on(ui_->mMsg, &TMemo::Change, &NewMessagePage::mMsgChange);
    on(pmSignature, &QMenu::aboutToShow, &NewMessagePage::pmSignaturePopup);
    on(pmSignature, &QMenu::triggered, &NewMessagePage::pmSignatureClick);
    on(picker_, &RecipientPicker::recipientChosen, &NewMessagePage::recipientChosen);
    connect(picker_, &RecipientPicker::addNumberChosen, this, &NewMessagePage::addNumberChosen);
}

NewMessagePage::~NewMessagePage() = default;

Recipient NewMessagePage::recipient() const { return picker_->recipient(); }

QList<Recipient> NewMessagePage::recipients() const { return picker_->recipients(); }

void NewMessagePage::setRecipients(const QList<Recipient>& recipients) { picker_->setRecipients(recipients); }

QString NewMessagePage::messageText() const { return ui_->mMsg->Text(); }

bool NewMessagePage::hangUpAfterSend() const { return ui_->cbInetDisconnect->isChecked(); }

void NewMessagePage::clearMessage() { ui_->mMsg->Clear(); }

SegmentCounting NewMessagePage::counting() const { return countingOf(recipient()); }

SegmentCounting NewMessagePage::countingOf(const Recipient& to) const {
    if (to.kind != kAddressBookRecipient) return SegmentCounting::Program;
    const UserGateway* gateway = gateways_.catalogue().Find(to.operatorCode);
    return gateway ? gateway->segments : SegmentCounting::Program;
}

MessageCounters NewMessagePage::counters() const {
    const QList<Recipient> all = recipients();
    if (all.size() <= 1) return CountMessage(ui_->mMsg->Text(), counting());
    QList<SegmentCounting> countings;
    countings.reserve(all.size());
    for (const Recipient& to : all) countings.append(countingOf(to));
    return CountMessageToEach(ui_->mMsg->Text(), countings);
}

void NewMessagePage::mMsgChange() {
    const MessageCounters counted = counters();
    statusBar_.setPanelText(0, QStringLiteral("Длина сообщения - %1").arg(counted.length));
    // Cyrillic "СМС" here, Latin "SMS" in the page's status bar layout: the original
    // wrote the two so, and both stay.
    statusBar_.setPanelText(1, QStringLiteral("Количество СМС - %1").arg(SmsCountText(counted)));
}

void NewMessagePage::recipientChosen() {
    const SegmentCounting now = counting();
    const bool several = recipients().size() > 1;
    if (now != SegmentCounting::Program || countedFor_ != SegmentCounting::Program || several || countedSeveral_)
        mMsgChange();
    countedFor_ = now;
    countedSeveral_ = several;
}

// The clearing cannot be undone, and the counters show the empty box.
void NewMessagePage::aClearMsgBoxExecute() {
    ui_->mMsg->Clear();
    mMsgChange();
}

void NewMessagePage::aUndoMsgBoxUpdate() { aUndoMsgBox->setEnabled(ui_->mMsg->CanUndo()); }

void NewMessagePage::aUndoMsgBoxExecute() { ui_->mMsg->Undo(); }

// The menu is made anew from the signature list each time it opens. A phrase "-" is a
// separator line; an "&" marks the next character as the item's access key and is kept
// in the item's text.
void NewMessagePage::pmSignaturePopup() {
    pmSignature->clear();
    for (const QString& phrase : signatures_.stringList()) {
        if (phrase == QLatin1String("-"))
            pmSignature->addSeparator();
        else
            pmSignature->addAction(phrase);
    }
}

// Setting the whole text runs mMsgChange and empties what the box can undo.
void NewMessagePage::pmSignatureClick(QAction* item) {
    ui_->mMsg->SetText(ui_->mMsg->Text() + QLatin1Char(' ') + item->text());
}
