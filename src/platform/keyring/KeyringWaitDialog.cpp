// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring/KeyringWaitDialog.h"

#include <QApplication>
#include <QProgressDialog>

KeyringWaitDialog::KeyringWaitDialog() = default;
KeyringWaitDialog::~KeyringWaitDialog() = default;

void KeyringWaitDialog::Begin(std::function<void()> cancel) {
    dialog_ = std::make_unique<QProgressDialog>(owner_ ? owner_.data() : QApplication::activeWindow());
    dialog_->setObjectName(QStringLiteral("KeyringWaitDialog"));
    dialog_->setWindowTitle(QStringLiteral("Связка ключей"));
    dialog_->setLabelText(
        QStringLiteral("Программа ждёт ответа связки ключей рабочего стола.\n"
                       "Если связка спрашивает свой пароль, введите его в её окне."));
    dialog_->setCancelButtonText(QStringLiteral("Отмена"));
    // No steps to count: the bar shows that the wait goes on.
    dialog_->setRange(0, 0);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // The program's windows take no input meanwhile: a handler would run inside the wait.
    dialog_->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), std::move(cancel));
    dialog_->show();
}

void KeyringWaitDialog::End() { dialog_.reset(); }
