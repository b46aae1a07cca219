// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyring/KeyringWait.h"

#include <QPointer>

#include <memory>

class QProgressDialog;
class QWidget;

// Shows a wait for the keyring as a small dialog, modal to the program's windows: it
// says what the program waits for and where the keyring may be asking its password,
// and "Отмена" stops the wait.
class KeyringWaitDialog : public KeyringWait {
public:
    KeyringWaitDialog();
    ~KeyringWaitDialog() override;

    // The window the dialog belongs to; it may be destroyed first.
    void setOwner(QWidget* owner) { owner_ = owner; }

    void Begin(std::function<void()> cancel) override;
    void End() override;

private:
    QPointer<QWidget> owner_;
    std::unique_ptr<QProgressDialog> dialog_;
};
