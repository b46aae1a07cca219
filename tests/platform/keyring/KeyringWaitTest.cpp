// SPDX-License-Identifier: GPL-3.0-or-later
// A keyring that keeps the program waiting, as one that asks its own password does: a
// Secret Service on a private bus that is started on demand and never answers.

#include "platform/keyring/KeyringWaitDialog.h"
#include "platform/keyring/QtKeychainKeyring.h"
#include "support/FailureOf.h"
#include "support/PrivateKeyring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("gateway/101/token");

// The wait dialog when it shows.
QProgressDialog* shownWait() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("KeyringWaitDialog") && top->isVisible())
            return qobject_cast<QProgressDialog*>(top);
    return nullptr;
}

// Once the wait dialog shows, records its text and, with cancel, presses "Отмена".
class WaitWatcher {
public:
    explicit WaitWatcher(bool cancel) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, cancel] {
            QProgressDialog* dialog = shownWait();
            if (!dialog) return;
            timer_.stop();
            shownAfterMs = clock.elapsed();
            modal = QApplication::activeModalWidget() == dialog;
            text = dialog->labelText();
            auto* button = dialog->findChild<QPushButton*>();
            buttonText = button ? button->text() : QString();
            if (cancel && button) button->click();
        });
        timer_.start();
        clock.start();
    }

    QElapsedTimer clock;
    qint64 shownAfterMs = -1;
    bool modal = false;
    QString text;
    QString buttonText;

private:
    QTimer timer_;
};

class KeyringWaitTest : public testing::Test {
protected:
    static void SetUpTestSuite() { service_ = new PrivateKeyring(PrivateKeyring::Service::Stalled); }
    static void TearDownTestSuite() { delete service_; }

    static inline PrivateKeyring* service_ = nullptr;
};

}  // namespace

// After a moment the program shows that it waits for the keyring; "Отмена" ends the
// wait at once, and the call fails saying the user stopped it.
TEST_F(KeyringWaitTest, TheWaitShowsAndCancelStopsIt) {
    KeyringWaitDialog wait;
    QtKeychainKeyring keyring(&wait);
    const WaitWatcher watcher(true);
    EXPECT_EQ(FailureOf([&] { keyring.Read(kKey); }), QStringLiteral("ожидание связки ключей рабочего стола прервано"));
    EXPECT_LT(watcher.clock.elapsed(), 10'000);
    // Not at once (a keyring that answers in time shows nothing); timers may fire 5 % early.
    EXPECT_GE(watcher.shownAfterMs, QtKeychainKeyring::kWaitShownAfterMs * 9 / 10);
    EXPECT_TRUE(watcher.modal);
    EXPECT_TRUE(watcher.text.startsWith(QStringLiteral("Программа ждёт ответа связки ключей рабочего стола.")))
        << watcher.text.toStdString();
    EXPECT_EQ(watcher.buttonText, QStringLiteral("Отмена"));
    EXPECT_EQ(shownWait(), nullptr);
}

// A keyring that never answers fails the call when the time is up, with the wait gone.
TEST_F(KeyringWaitTest, AKeyringThatNeverAnswersTimesOutAndTheWaitCloses) {
    KeyringWaitDialog wait;
    QtKeychainKeyring keyring(&wait, 2'000);
    const WaitWatcher watcher(false);
    EXPECT_EQ(FailureOf([&] { keyring.Write(kKey, QStringLiteral("v")); }),
              QStringLiteral("связка ключей рабочего стола не ответила за 2 с"));
    EXPECT_GE(watcher.shownAfterMs, 0);
    EXPECT_EQ(shownWait(), nullptr);
}
