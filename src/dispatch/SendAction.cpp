// The send action: the recipient and the message of the new-message page posted to
// the recipient's gateway, the outcome told in one of two dialogs, then the sent log
// and the clearing of the box as the options say.

#include "Main.h"
#include "addressbook/AddressBookStore.h"
#include "addressbook/RecipientKind.h"
#include "dispatch/DispatchSend.h"
#include "dispatch/OffUiThread.h"
#include "platform/ZelvanoError.h"
#include "sentlog/SentLogFile.h"

#include <QAction>
#include <QScopeGuard>

void TFrmMain::SetUpSendAction() {
    aSendSMS = ActionList.Add(QStringLiteral("aSendSMS"), {.caption = QStringLiteral("Отправить"),
                                                           .hint = QStringLiteral("Отправка сообщения"),
                                                           .execute = [this] { aSendSMSExecute(); },
                                                           .update = [this] { aSendSMSUpdate(); }});
    // Ctrl with either Enter key: the main one and the keypad's.
    aSendSMS->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aSendSMS->setEnabled(false);
    RxSpeedButton2->setDefaultAction(aSendSMS);
    RxSpeedButton2->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// Kept disabled while a send is under way, since the window keeps running its updates
// while it waits for the gateway.
void TFrmMain::aSendSMSUpdate() {
    aSendSMS->setEnabled(!SendRunning && !stName->text().isEmpty() && !TrimMessage(mMsg->Text()).isEmpty());
}

// Everything up to the post runs unguarded: a failure there (a refused product file,
// a recipient gone from the address book, a character the code page cannot hold)
// goes to the error box, and the action comes back by its update rule. The post and
// its follow-up end in one of the two dialogs. A sent log that cannot be written is
// not a failed send: the message went out, the error box tells about the file, and
// the message stays in the box.
void TFrmMain::aSendSMSExecute() {
    aSendSMS->setEnabled(false);
    SendRunning = true;
    const auto sendOver = qScopeGuard([this] { SendRunning = false; });
    if (!ProductRefusal.isEmpty()) throw ZelvanoError(QStringLiteral("Сообщение не отправлено. ") + ProductRefusal);

    const SendInput input{
        .recipientKind = Tag(stName), .number = stNum->text(), .message = mMsg->Text(), .stamp = CaptureSendStamp()};
    const PreparedSend send =
        PrepareSend(IdHTTP1, Product, input, [this] { return AddressBookEntryReader(stName->text()).OperatorCode(); });

    bool sent = true;
    try {
        RunOffUiThread([this, &send] { PostPreparedSend(IdHTTP1, Product, send); });
    } catch (const std::exception&) {
        sent = false;  // the dialog says so; the reason is not shown
    }
    if (cbInetDisconnect->isChecked()) Services.dialUp.HangUpAllConnections();
    if (sent)
        Services.dialogs.MessageDlg(QStringLiteral("Сообщение отправлено успешно!"), MsgDlgType::Information,
                                    MsgDlgBtn::OK, 0);
    else
        Services.dialogs.MessageDlg(QStringLiteral("Сообщение было отправлено с ошибками!"), MsgDlgType::Warning,
                                    MsgDlgBtn::OK, 0);
    SendRunning = false;
    aSendSMS->setEnabled(true);
    if (!sent) return;

    if (cbLogFile->isChecked()) {
        try {
            AppendSentLog(stName->text(), stNum->text(), mMsg->Text());
        } catch (const ZelvanoError& e) {
            throw ZelvanoError(UnloggedSendMessage(e.message()));
        }
    }
    if (cbClearMsgAfterSend->isChecked()) {
        mMsg->Clear();
        // The counters are the new-message page's; another page's panels are its own.
        if (pcMain->currentWidget() == tsNewSMS) mMsgChange();
    }
}
