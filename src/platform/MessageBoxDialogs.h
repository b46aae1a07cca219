// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"
#include "platform/HelpEngine.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QMessageBox;

// Dialogs shown with QMessageBox, modal to the main window once it is set, else to the
// active window, if any.
class MessageBoxDialogs : public Dialogs {
public:
    // The application title is the error box's title.
    MessageBoxDialogs(QString applicationTitle, HelpEngine& help);

    ModalResult MessageDlg(const QString& text, MsgDlgType kind, MsgDlgButtons buttons, int helpContext) override;
    void ErrorBox(const QString& text) override;

    // The window every dialog is modal to from now on; it may be destroyed first.
    void setOwner(QWidget* owner) { owner_ = owner; }

private:
    void makeModal(QMessageBox& box) const;

    QString applicationTitle_;
    HelpEngine& help_;
    QPointer<QWidget> owner_;
};
