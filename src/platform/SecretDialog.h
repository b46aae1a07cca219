#pragma once

#include "platform/SecretPrompt.h"

#include <QDialog>

class QLineEdit;

// The dialog that asks a gateway's secrets: one hidden field per secret, OK and Cancel.
class SecretDialog : public QDialog {
public:
    SecretDialog(const QString& gatewayName, const QStringList& names, QWidget* parent = nullptr);

    QStringList values() const;

private:
    QList<QLineEdit*> fields_;
};

// Asks through a SecretDialog, modal to the program's active window.
class SecretDialogPrompt : public SecretPrompt {
public:
    std::optional<QStringList> AskSecrets(const QString& gatewayName, const QStringList& names) override;
};
