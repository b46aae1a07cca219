// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyring/SecretPrompt.h"

#include <QDialog>

class QLineEdit;

// The dialog that asks a gateway's secrets: what happens to them (with the keyring's
// details in the tooltip when it cannot be used), one hidden field per secret, OK and
// Cancel. A field of a secret that is set says so while empty.
class SecretDialog : public QDialog {
public:
    explicit SecretDialog(const SecretRequest& request, QWidget* parent = nullptr);

    QStringList values() const;

private:
    QList<QLineEdit*> fields_;
};

// Asks through a SecretDialog, modal to the program's active window.
class SecretDialogPrompt : public SecretPrompt {
public:
    std::optional<QStringList> AskSecrets(const SecretRequest& request) override;
};
