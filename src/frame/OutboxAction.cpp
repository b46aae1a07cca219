// SPDX-License-Identifier: GPL-3.0-or-later
// The window's sending to several recipients: the message queued in the outbox, one
// row per recipient, and sent in the progress dialog by a run on a thread of its own;
// at start, what an earlier run left in the outbox is offered once. The recipients'
// choice: the address book's "Написать выбранным" and the tree's menu on a group.

#include "addressbook/AddressBookPage.h"
#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "composer/NewMessagePage.h"
#include "dispatch/OutboxGatewayPost.h"
#include "frame/Main.h"
#include "frame/OffUiThread.h"
#include "frame/OutboxOffer.h"
#include "frame/OutboxProgressDialog.h"
#include "frame/OutboxRun.h"
#include "frame/TTNIndex.h"
#include "gateways/LoadedGateways.h"
#include "platform/ZelvanoError.h"
#include "sentlog/OutboxSentLog.h"
#include "sentlog/SentLogFile.h"
#include "settings/OptionsPage.h"
#include "ui_Main.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QTreeWidgetItem>

#include <optional>

namespace {

const QList<OutboxState> kEveryState{OutboxState::Queued, OutboxState::Posting, OutboxState::Sent, OutboxState::Failed,
                                     OutboxState::Uncertain};

}  // namespace

// The rows go through the gateways as a single send to each would, with a copy of the
// client's request record (its proxy) and the product's hosts; the secrets of the
// user's gateways are asked for here, on this thread, before anything is queued.
std::unique_ptr<OutboxRun> TFrmMain::outboxRun(const QList<int>& gateways) {
    const GatewayCatalogue& catalogue = gateways_->catalogue();
    OutboxPostSettings post{
        .request = IdHTTP1.Request,
        .timeouts = IdHTTP1.timeouts,
        .product = product_,
        .catalogue = catalogue,
        .extraTrusted = {},
        .secrets = CollectOutboxSecrets(catalogue, gateways_->secrets(), gateways),
        .transport = [this](std::shared_ptr<SendCancel> cancel) { return routedTransport(std::move(cancel)); }};
    return std::make_unique<OutboxRun>(
        OutboxRun::Setup{.outboxPath = Outbox::PathIn(InstallDir),
                         .post = std::move(post),
                         .minIntervalMs = OutboxMinIntervals(catalogue),
                         .log = std::make_shared<OutboxSentLog>(InstallDir, services_.locale)});
}

// The message is queued before the first post, all recipients or none; a recipient
// listed twice (the same number through the same gateway) gets it once. The send lock
// is taken before: with another program sending from the outbox nothing is queued.
void TFrmMain::sendToSeveral() {
    aSendSMS->setEnabled(false);
    sendRunning_ = true;
    const auto sendOver = qScopeGuard([this] { sendRunning_ = false; });
    if (!productRefusal_.isEmpty()) throw ZelvanoError(QStringLiteral("Сообщение не отправлено. ") + productRefusal_);

    NewMessagePage& page = newMessagePage();
    QList<OutboxRecipient> recipients;
    QSet<int> gateways;
    for (const Recipient& to : page.recipients()) {
        recipients.append({.name = to.name, .number = to.number, .gateway = to.operatorCode});
        gateways.insert(to.operatorCode);
    }
    const std::unique_ptr<OutboxRun> run = outboxRun(gateways.values());
    const QString text = page.messageText();
    const bool log = optionsPage_->logFile();
    // Opening a long outbox (which checks the file) and writing a long list take a
    // while: the window repaints meanwhile.
    RunOffUiThread([&] {
        run->lock();
        run->enqueue(recipients, text, log);
    });
    runOutboxDialog(*run, kEveryState, true);
    aSendSMS->setEnabled(true);
}

// After each run: the hang-up as after one send, a sent log that could not be written
// told in the error box, and the message cleared (as the options say) only once every
// recipient has it.
void TFrmMain::runOutboxDialog(OutboxRun& run, const QList<OutboxState>& listed, bool start) {
    OutboxProgressDialog dialog(run, services_.dialogs, guard_, this);
    const bool ownMessage = !run.messageId().isEmpty();
    connect(&dialog, &OutboxProgressDialog::runFinished, this,
            [this, ownMessage](const OutboxCounts& counts, const QString& unlogged) {
                guard_([&] {
                    if (newMessagePage_ && newMessagePage_->hangUpAfterSend()) services_.dialUp.HangUpAllConnections();
                    if (!unlogged.isEmpty()) guard_.report(ZelvanoError(UnloggedSendMessage(unlogged)));
                    if (!ownMessage || counts.total() == 0 || counts.sent != counts.total()) return;
                    if (!optionsPage_->clearAfterSend()) return;
                    newMessagePage_->clearMessage();
                    if (shown(*newMessagePage_)) newMessagePage_->mMsgChange();
                });
            });
    if (!productRefusal_.isEmpty()) dialog.refuseSending();
    dialog.begin(listed, start);
    dialog.exec();
}

// The user's gateways of the rows left are asked for their secrets only once the user
// has chosen to see or send them. Shown, the rows left include the failed ones, which
// "Повторить неотправленные" would send again.
void TFrmMain::offerOutbox() {
    if (InstallDir.isEmpty()) return;
    const QString path = Outbox::PathIn(InstallDir);
    if (!QFileInfo::exists(path)) return;  // nothing was ever queued
    std::optional<Outbox> outbox;
    OutboxCounts counts;
    bool sendingElsewhere = false;
    // Opening the file checks it, which takes a while for a long outbox.
    RunOffUiThread([&] {
        outbox.emplace(path);
        std::optional<OutboxSendLock> lock;
        try {
            lock.emplace(*outbox);
        } catch (const ZelvanoError&) {
            sendingElsewhere = true;  // another program is sending them
            return;
        }
        outbox->RecoverInterrupted();
        OutboxSentLog log(InstallDir, services_.locale);
        ReconcileOutboxLog(*outbox, log);
        counts = outbox->Counts();
    });
    if (sendingElsewhere) return;
    const int waiting = counts.queued + counts.uncertain;
    if (waiting == 0) return;
    const OutboxOfferChoice choice = AskOutboxOffer(this, waiting, counts.uncertain);
    if (choice == OutboxOfferChoice::Discard) {
        outbox->Discard({OutboxState::Queued});
        if (counts.uncertain > 0 &&
            services_.dialogs.MessageDlg(
                QStringLiteral("Удалить и сообщения с неизвестной судьбой (%1)? Они могли уже дойти до адресатов.")
                    .arg(counts.uncertain),
                MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0) == ModalResult::Yes)
            outbox->Discard({OutboxState::Uncertain});
        return;
    }
    const QList<OutboxState> left{OutboxState::Queued, OutboxState::Failed, OutboxState::Uncertain};
    QSet<int> gateways;
    RunOffUiThread([&] {
        outbox->ForEach(left, [&gateways](const OutboxRow& row) {
            gateways.insert(row.gateway);
            return true;
        });
    });
    const auto run = outboxRun(gateways.values());
    if (choice == OutboxOfferChoice::Show) {
        runOutboxDialog(*run, left, false);
        return;
    }
    if (!productRefusal_.isEmpty()) throw ZelvanoError(QStringLiteral("Сообщение не отправлено. ") + productRefusal_);
    RunOffUiThread([&run] { run->lock(); });
    runOutboxDialog(*run, {OutboxState::Queued}, true);
}

void TFrmMain::writeTo(const QStringList& names) {
    if (names.isEmpty()) return;
    QList<Recipient> chosen;
    chosen.reserve(names.size());
    for (const QString& name : names) {
        const AddressBookEntryReader entry(name);
        chosen.append({.kind = kAddressBookRecipient,
                       .name = name,
                       .number = entry.Phone(),
                       .operatorCode = entry.OperatorCode()});
    }
    const auto found =
        ui_->TreeView->findItems(QStringLiteral("Написать новое"), Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem* node : found)
        if (node->data(0, Qt::UserRole).value<TTNIndex>().Kind == kNewMessageNode) ui_->TreeView->setCurrentItem(node);
    newMessagePage().setRecipients(chosen);
}

// A group node is a child of the address book's node.
void TFrmMain::treeContextMenu(const QPoint& at) {
    QTreeWidgetItem* item = ui_->TreeView->itemAt(at);
    if (!item) item = ui_->TreeView->currentItem();
    if (!item || !item->parent() || item->parent()->data(0, Qt::UserRole).value<TTNIndex>().Kind != kAddressBookNode)
        return;
    const auto node = item->data(0, Qt::UserRole).value<TTNIndex>();
    const QStringList members = GroupMembers(node.Kind);
    pmGroup_->clear();
    QAction* write =
        pmGroup_->addAction(QStringLiteral("Написать группе «%1» (%2)").arg(node.Caption).arg(members.size()));
    write->setObjectName(QStringLiteral("aWriteToGroup"));
    write->setEnabled(!members.isEmpty());
    connect(write, &QAction::triggered, this, [this, members] { guard_([&] { writeTo(members); }); });
    const QPoint where = ui_->TreeView->itemAt(at) ? at : ui_->TreeView->visualItemRect(item).center();
    pmGroup_->popup(ui_->TreeView->viewport()->mapToGlobal(where));
}
