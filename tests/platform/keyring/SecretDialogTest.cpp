// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring/SecretDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Waits for the secret dialog to show, then lets the action work it.
void whenShown(std::function<void(QDialog&)> action) {
    // Allocated on the heap because this function returns before the dialog exists; the timer has
    // no parent and deletes itself after it has found the dialog.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // Both captures are copies, since the handler runs after this function's parameters are gone.
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        // Stopped before the action runs, so an action that spins the event loop cannot be started
        // a second time by the next tick.
        timer->stop();
        // The handler is running inside this timer's own signal, so deletion is put off until
        // control is back in the event loop.
        timer->deleteLater();
        action(*dialog);
    });
    timer->start();
}

// Finds the button by its standard role, so the tests can check the label separately. The dialog
// must contain a button box.
QPushButton* button(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

}  // namespace

// One hidden field per secret, in order; OK gives what was typed, Cancel nothing.
TEST(SecretDialog, AsksEachSecretInAHiddenField) {
    SecretDialogPrompt prompt;
    // Must be armed before AskSecrets, which does not return until the dialog has been answered.
    whenShown([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ключи шлюза «Мой шлюз»"));
        // A field's object name is "secret_" followed by the name given in the request.
        for (const char* name : {"secret_user", "secret_password"}) {
            auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        }
        // Only the second field is filled. The untouched first one still takes its place in the
        // answer as an empty string, giving {"", "s3cret"}.
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("secret_password")), QStringLiteral("s3cret"));
        EXPECT_EQ(button(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        button(dialog, QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(prompt.AskSecrets({QStringLiteral("Мой шлюз"), {{QStringLiteral("user")}, {QStringLiteral("password")}}}),
              (QStringList{QString(), QStringLiteral("s3cret")}));

    whenShown([&](QDialog& dialog) {
        EXPECT_EQ(button(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        button(dialog, QDialogButtonBox::Cancel)->click();
    });
    // Cancel yields nullopt, which a caller can tell from OK with empty fields, where a list of
    // empty strings comes back.
    EXPECT_EQ(prompt.AskSecrets({QStringLiteral("Мой шлюз"), {{QStringLiteral("token")}}}), std::nullopt);
}

// The dialog tells what will become of the keys in its words, with the keyring's own
// details only in the tooltip, and each empty field says whether its key is set.
TEST(SecretDialog, SaysWhereTheKeysGoAndWhichAreSet) {
    const KeyringProblem down{
        QStringLiteral("связка ключей рабочего стола недоступна"),
        QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files")};
    const SecretRequest request{QStringLiteral("Мой шлюз"),
                                {{QStringLiteral("user"), true}, {QStringLiteral("password"), false}},
                                SecretRequest::Keeping::ThisRun,
                                down};
    // Built directly and never shown, so its labels can be read without a modal loop or a timer.
    SecretDialog dialog(request);
    const auto* intro = dialog.findChild<QLabel*>(QStringLiteral("lSecretIntro"));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->text(), SecretRequestIntro(request));
    EXPECT_FALSE(intro->text().contains(down.details));
    EXPECT_EQ(intro->toolTip(), down.details);
    // The flag after each name in the request picks the placeholder: true for user gives "задан",
    // false for password gives "не задан".
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("secret_user"))->placeholderText(), QStringLiteral("задан"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("secret_password"))->placeholderText(),
              QStringLiteral("не задан"));
}
