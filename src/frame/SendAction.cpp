// SPDX-License-Identifier: GPL-3.0-or-later
// The window's send action: the recipient and the message of the new-message page
// posted to the recipient's gateway by a job on a worker thread, the outcome told in
// one of two dialogs, then the sent log and the clearing of the box as the options say.
// With several recipients chosen the message goes through the outbox instead
// (OutboxAction.cpp).

#include "addressbook/AddressBookStore.h"
#include "composer/NewMessagePage.h"
#include "dispatch/SendFailureText.h"
#include "dispatch/SendJob.h"
#include "frame/Main.h"
#include "frame/OffUiThread.h"
#include "gateways/LoadedGateways.h"
#include "net/SendCancel.h"
#include "net/SendUncertainError.h"
#include "platform/ZelvanoError.h"
#include "sentlog/SentLogFile.h"
#include "settings/OptionsPage.h"
#include "widgets/StatusBar.h"

#include <QAction>
#include <QDateTime>
#include <QMetaObject>
#include <QScopeGuard>

// Kept disabled while a send is under way, since the window keeps running its updates
// while it waits for the gateway. Before the new-message page is first shown no
// recipient can have been chosen.
void TFrmMain::aSendSMSUpdate() {
    const bool ready = newMessagePage_ && !newMessagePage_->recipient().name.isEmpty() &&
                       !TrimMessage(newMessagePage_->messageText()).isEmpty();
    aSendSMS->setEnabled(!sendRunning_ && ready);
}

// What fails before the post (a refused product file, a recipient gone from the
// address book, a character the code page cannot hold, a user's gateway whose file is
// gone or broken, a secret the user did not give) is raised to the window's error
// guard, which shows the error box; the action comes back by its update rule. The post
// and its follow-up end in the success dialog or a warning: for a built-in gateway the
// original's one text, for a user's gateway whether the message surely did not go or
// may have gone, and why, without its secrets. A sent log that cannot be written is
// not a failed send: the message went out, the error box tells about the file, and the
// message stays in the box. Esc or the window's close box stops the post, which then
// ends as not sent or, once the request has gone out, as unknown; after the close box
// the window closes once the outcome has been told.
void TFrmMain::aSendSMSExecute() {
    if (newMessagePage_ && newMessagePage_->recipients().size() > 1) {
        sendToSeveral();
        return;
    }
    aSendSMS->setEnabled(false);
    sendRunning_ = true;
    const auto sendOver = qScopeGuard([this] { sendRunning_ = false; });
    if (!productRefusal_.isEmpty()) throw ZelvanoError(QStringLiteral("Сообщение не отправлено. ") + productRefusal_);

    NewMessagePage& page = newMessagePage();
    const Recipient to = page.recipient();
    const SendInput input{
        .recipientKind = to.kind, .number = to.number, .message = page.messageText(), .stamp = CaptureSendStamp()};
    const UserGateways gateways{gateways_->catalogue(), gateways_->secrets(), {}};
    const auto cancel = std::make_shared<SendCancel>();
    SendJob job(
        IdHTTP1, routedTransport(cancel), product_, input,
        [&to] { return AddressBookEntryReader(to.name).OperatorCode(); }, &gateways);

    bool closeRequested = false;
    const auto closeWhenTold = qScopeGuard([this, &closeRequested] {
        if (closeRequested) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    const StopRequests stop{.escape = [&cancel] { cancel->cancel(); },
                            .close =
                                [this, &cancel, &closeRequested](QWidget* window) {
                                    if (window != this) return;
                                    closeRequested = true;
                                    cancel->cancel();
                                }};
    SendOutcome outcome{SendState::Sent, {}};
    try {
        const StatusBarMessage underWay(statusBar(), QStringLiteral("Отправка… Esc — прервать"));
        RunOffUiThread([&job] { job.Post(); }, stop);
    } catch (const SendUncertainError& failure) {
        outcome = {SendState::Uncertain, failure.message()};
    } catch (const std::exception& failure) {
        outcome = {SendState::NotSent, QString::fromUtf8(failure.what())};
    }
    if (cancel->cancelled() && !outcome.sent()) outcome.reason = SendCancelledError().message();
    if (page.hangUpAfterSend()) services_.dialUp.HangUpAllConnections();
    if (outcome.sent()) {
        services_.dialogs.MessageDlg(QStringLiteral("Сообщение отправлено успешно!"), MsgDlgType::Information,
                                     MsgDlgBtn::OK, 0);
    } else {
        // A built-in gateway's failure is not explained, but a stop by the user is.
        const QString text = job.toUserGateway()   ? SendFailureText(outcome)
                             : cancel->cancelled() ? BuiltInSendFailureText() + QStringLiteral("\n") + outcome.reason
                                                   : BuiltInSendFailureText();
        services_.dialogs.MessageDlg(text, MsgDlgType::Warning, MsgDlgBtn::OK, 0);
    }
    sendRunning_ = false;
    aSendSMS->setEnabled(true);
    if (!outcome.sent()) return;

    // The fields as they stand after the dialog.
    if (optionsPage_->logFile()) {
        const Recipient logged = page.recipient();
        try {
            AppendSentLog(logged.name, logged.number, page.messageText());
        } catch (const ZelvanoError& e) {
            throw ZelvanoError(UnloggedSendMessage(e.message()));
        }
    }
    if (optionsPage_->clearAfterSend()) {
        page.clearMessage();
        // The counters are the new-message page's; another page's panels are its own.
        if (shown(page)) page.mMsgChange();
    }
}

void TFrmMain::AppendSentLog(const QString& name, const QString& number, const QString& message) {
    ::AppendSentLog(InstallDir, SentLogTimeStamp(QDateTime::currentDateTime(), services_.locale), name, number,
                    message);
}
