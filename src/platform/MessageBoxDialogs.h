#pragma once

#include "platform/Dialogs.h"
#include "platform/HelpEngine.h"

#include <QString>

// Dialogs shown with QMessageBox, modal to the active window.
class MessageBoxDialogs : public Dialogs {
public:
    // The application title is the error box's title.
    MessageBoxDialogs(QString applicationTitle, HelpEngine& help);

    ModalResult MessageDlg(const QString& text, MsgDlgType kind, MsgDlgButtons buttons, int helpContext) override;
    void ErrorBox(const QString& text) override;

private:
    QString applicationTitle_;
    HelpEngine& help_;
};
