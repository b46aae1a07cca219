// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring/SecretDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a form from a SecretRequest and gives back what was typed, in the request's order. The
// constructor makes one row per field and records its line edit in fields_; values() walks that
// list, and AskSecrets reads it only after the dialog was accepted. The widgets are owned by the
// dialog through Qt's parent links, so fields_ holds plain pointers that need no deleting.
SecretDialog::SecretDialog(const SecretRequest& request, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SecretDialog"));
    setWindowTitle(QStringLiteral("Ключи шлюза «%1»").arg(request.gatewayName));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(SecretRequestIntro(request), this);
    intro->setObjectName(QStringLiteral("lSecretIntro"));
    intro->setWordWrap(true);
    // A wrapped label alone would make the dialog a narrow column.
    intro->setMinimumWidth(intro->fontMetrics().averageCharWidth() * 60);
    if (request.keyringProblem) intro->setToolTip(request.keyringProblem->details);
    layout->addWidget(intro);
    // Has no parent until addLayout() below hands it to the dialog's layout.
    auto* form = new QFormLayout;
    for (const SecretRequest::Field& secret : request.fields) {
        const QString& name = secret.name;
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("secret_") + name);
        field->setEchoMode(QLineEdit::Password);
        field->setAccessibleName(QStringLiteral("Ключ %1").arg(name));
        // The placeholder tells only whether a secret is set. It is not part of text(), so an
        // untouched field still reads as empty.
        field->setPlaceholderText(secret.set ? QStringLiteral("задан") : QStringLiteral("не задан"));
        auto* label = new QLabel(name + QLatin1Char(':'), this);
        label->setBuddy(field);
        form->addRow(label, field);
        // The order of appending is the order of values(), where an answer is matched to its field
        // by position alone.
        fields_.append(field);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // The button box only emits signals; these two connections are what close the dialog and give
    // exec() its result.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QStringList SecretDialog::values() const {
    QStringList values;
    for (const QLineEdit* field : fields_) values.append(field->text());
    return values;
}

std::optional<QStringList> SecretDialogPrompt::AskSecrets(const SecretRequest& request) {
    SecretDialog dialog(request, QApplication::activeWindow());
    // Closing the window or pressing Escape also rejects, so it counts as cancelling and whatever
    // was typed is dropped.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.values();
}
