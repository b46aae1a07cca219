// The message editor: the box mMsg, its toolbar and its counters in the status bar.

#include "Main.h"
#include "window/SmsCount.h"

#include <QAction>
#include <QMenu>
#include <QStringListModel>

namespace {

constexpr int kClearPicture = 70;
constexpr int kUndoPicture = 71;
constexpr int kSignaturePicture = 72;

}  // namespace

void TFrmMain::SetUpMessageEditor() {
    mMsg->SetWantReturns(false);
    // The toolbar's hints are no tooltips: the actions have no captions to show
    // instead, and the hints are kept as status tips.
    aClearMsgBox = ActionList.Add(QStringLiteral("aClearMsgBox"), {.hint = QStringLiteral("Очистить"),
                                                                   .icon = ImageList.icon(kClearPicture),
                                                                   .execute = [this] { aClearMsgBoxExecute(); }});
    aUndoMsgBox = ActionList.Add(QStringLiteral("aUndoMsgBox"), {.icon = ImageList.icon(kUndoPicture),
                                                                 .execute = [this] { aUndoMsgBoxExecute(); },
                                                                 .update = [this] { aUndoMsgBoxUpdate(); }});
    aUndoMsgBox->setEnabled(false);
    ToolButton2->setDefaultAction(aClearMsgBox);
    ToolButton4->setDefaultAction(aUndoMsgBox);
    pmSignature = new QMenu(this);
    pmSignature->setObjectName(QStringLiteral("pmSignature"));
    ToolButton9->setIcon(ImageList.icon(kSignaturePicture));
    ToolButton9->setMenu(pmSignature);
}

void TFrmMain::mMsgChange() {
    const auto length = static_cast<int>(mMsg->Text().size());
    StatusBar->setPanelText(0, QStringLiteral("Длина сообщения - %1").arg(length));
    StatusBar->setPanelText(1, QStringLiteral("Количество СМС - %1").arg(SmsCount(length)));
}

// The clearing cannot be undone, and the counters show the empty box.
void TFrmMain::aClearMsgBoxExecute() {
    mMsg->Clear();
    mMsgChange();
}

void TFrmMain::aUndoMsgBoxUpdate() { aUndoMsgBox->setEnabled(mMsg->CanUndo()); }

void TFrmMain::aUndoMsgBoxExecute() { mMsg->Undo(); }

// The menu is made anew from the signature list each time it opens. A phrase "-" is a
// separator line; an "&" marks the next character as the item's access key and is kept
// in the item's text.
void TFrmMain::pmSignaturePopup() {
    pmSignature->clear();
    for (const QString& phrase : signatureList_->stringList()) {
        if (phrase == QLatin1String("-"))
            pmSignature->addSeparator();
        else
            pmSignature->addAction(phrase);
    }
}

// Setting the whole text runs mMsgChange and empties what the box can undo.
void TFrmMain::pmSignatureClick(QAction* item) { mMsg->SetText(mMsg->Text() + QLatin1Char(' ') + item->text()); }
