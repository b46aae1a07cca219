// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "addressbook/Recipient.h"
#include "composer/MessageCounters.h"
#include "frame/PageContext.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class LoadedGateways;
class QAction;
class QMenu;
class QStringListModel;
class RecipientPicker;

namespace Ui {
class NewMessagePage;
}

// The new-message page: the recipient picker, the message box mMsg with its toolbar,
// the signature menu and its counters in the status bar, the send button and the
// hang-up box. The send action is the window's; the page shows it on its button and
// tells it the recipient, the message and whether to hang up.
class NewMessagePage : public QWidget {
    Q_OBJECT

public:
    // signatures: the phrases the signature menu offers. sendAction: the window's send
    // action, which the page's button shows.
    NewMessagePage(const PageContext& context, const QStringListModel& signatures, QAction* sendAction,
                   QWidget* parent);
    ~NewMessagePage() override;

    Recipient recipient() const;
    // Every recipient chosen; several only when set so (see RecipientPicker).
    QList<Recipient> recipients() const;
    void setRecipients(const QList<Recipient>& recipients);
    // The whole text of mMsg, every line break as CR LF.
    QString messageText() const;
    // Whether "Отключиться после отправки" is checked.
    bool hangUpAfterSend() const;
    // Empties the box and what it can undo, without a change of the counters.
    void clearMessage();
    // What the status bar counts for the box: as the chosen recipient's gateway counts;
    // for several, as each one's counts, times the recipients.
    MessageCounters counters() const;
    // Writes the counters of the box into the status bar.
    void mMsgChange();

signals:
    // The recipient menu's "Добавить номер..." was chosen.
    void addNumberChosen();

private:
    void aClearMsgBoxExecute();
    void aUndoMsgBoxUpdate();
    void aUndoMsgBoxExecute();
    void pmSignaturePopup();
    void pmSignatureClick(QAction* item);
    // A recipient that counts otherwise than the last one has the counters redone, and
    // so has every choice of several recipients, or the one after them.
    void recipientChosen();
    SegmentCounting counting() const;
    SegmentCounting countingOf(const Recipient& to) const;

    std::unique_ptr<Ui::NewMessagePage> ui_;
    TStatusBar& statusBar_;
    LoadedGateways& gateways_;
    SegmentCounting countedFor_ = SegmentCounting::Program;
    bool countedSeveral_ = false;
    const QStringListModel& signatures_;
    RecipientPicker* picker_;
    QAction* aClearMsgBox;
    QAction* aUndoMsgBox;
    // The drop-down menu of ToolButton9, made from the signatures each time it opens.
    QMenu* pmSignature;
};
