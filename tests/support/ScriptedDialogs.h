// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>

#include <stdexcept>

// A Dialogs double: records every dialog and error box, and answers questions from
// a script of results given in advance. A question with no scripted answer fails the
// test with an exception instead of blocking.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        MsgDlgType kind;
        MsgDlgButtons buttons;
        int helpContext;
    };

    void answer(ModalResult result) { answers_.append(result); }

    ModalResult MessageDlg(const QString& text, MsgDlgType kind, MsgDlgButtons buttons, int helpContext) override {
        shown.append({text, kind, buttons, helpContext});
        if (!answers_.isEmpty()) return answers_.takeFirst();
        if (buttons == MsgDlgButtons(MsgDlgBtn::OK) || buttons == (MsgDlgBtn::OK | MsgDlgBtn::Help))
            return ModalResult::OK;
        throw std::logic_error("ScriptedDialogs: a question was asked that the test did not script: " +
                               text.toStdString());
    }

    void ErrorBox(const QString& text) override { errors.append(text); }

    QList<Shown> shown;
    QStringList errors;

private:
    QList<ModalResult> answers_;
};
