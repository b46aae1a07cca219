// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>
#include <QString>

// The standard message dialog and the window-wide error box, behind one interface so
// that tests can answer them from a script.

enum class MsgDlgType { Warning, Error, Information, Confirmation };

enum class MsgDlgBtn { Yes = 0x1, No = 0x2, OK = 0x4, Cancel = 0x8, Help = 0x10 };
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

enum class ModalResult { None, OK, Cancel, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message dialog of the given kind: its title is the kind's name
    // ("Warning", "Error", "Information", "Confirmation"), its icon the kind's icon.
    // With Yes among the buttons Yes is the default and Esc answers No; otherwise OK
    // is the default. Help shows the help topic helpContext and leaves the dialog
    // open. Returns the button that closed the dialog.
    virtual ModalResult MessageDlg(const QString& text, MsgDlgType kind, MsgDlgButtons buttons, int helpContext) = 0;

    // The window-wide error box: title ".: Zelvano :.", error icon, one OK button.
    // The text is shown as given (the caller has already applied the full-stop rule).
    virtual void ErrorBox(const QString& text) = 0;
};
