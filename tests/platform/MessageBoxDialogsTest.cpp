// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MessageBoxDialogs.h"
#include "support/RecordingHelp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers real message boxes from inside the calls that show them. Showing a box blocks the test
// in the box's own event loop, so whenShown must be called first: its timer fires in that loop,
// copies what the box shows into a Seen and lets an action press a key or a button, after which
// the blocked call returns its result. Without a waiting timer nobody would close the box and the
// test would hang. The fixture supplies the dialogs under test and a help recorder.
struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

// Waits for the next message box, notes what it shows and lets the action answer it.
void whenShown(std::function<void(QMessageBox&)> action, Seen* seen = nullptr) {
    // On the heap because this function returns before the timer fires.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The action is copied, but seen is a bare pointer and must live until the box has been
    // answered.
    QObject::connect(timer, &QTimer::timeout, [timer, action, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box yet, or not visible yet: the timer keeps running and looks again in 5 ms.
        if (!box || !box->isVisible()) return;
        // Stopped before the action, which may leave a box open; another tick would answer it a
        // second time.
        timer->stop();
        // Deleted later, since the timer is still emitting its signal here.
        timer->deleteLater();
        if (seen) {
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            for (QAbstractButton* b : box->buttons()) seen->buttons.append(b->text());
            // The order of buttons depends on the platform's style, so they are sorted for
            // comparison.
            seen->buttons.sort();
            seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        }
        action(*box);
    });
    timer->start();
}

void press(QMessageBox& box, Qt::Key key) { QTest::keyClick(&box, key); }

// The text must include the mnemonic mark, as in &No. Gives null if no button matches.
QAbstractButton* button(QMessageBox& box, const QString& text) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == text) return b;
    return nullptr;
}

class MessageBoxDialogsTest : public ::testing::Test {
protected:
    // Declared before the dialogs, which take it by reference when they are built.
    RecordingHelp help;
    MessageBoxDialogs dialogs{QStringLiteral(".: Zelvano :."), help};
};

}  // namespace

TEST_F(MessageBoxDialogsTest, TitleAndIconFollowTheKind) {
    struct Case {
        MsgDlgType kind;
        QString title;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {{MsgDlgType::Warning, QStringLiteral("Warning"), QMessageBox::Warning},
                          {MsgDlgType::Error, QStringLiteral("Error"), QMessageBox::Critical},
                          {MsgDlgType::Information, QStringLiteral("Information"), QMessageBox::Information},
                          {MsgDlgType::Confirmation, QStringLiteral("Confirmation"), QMessageBox::Question}};
    for (const Case& c : cases) {
        // New for each round, because the button texts are appended and would pile up.
        Seen seen;
        whenShown([](QMessageBox& b) { press(b, Qt::Key_Return); }, &seen);
        EXPECT_EQ(dialogs.MessageDlg(QStringLiteral("Сообщение отправлено успешно!"), c.kind, MsgDlgBtn::OK, 0),
                  ModalResult::OK);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.text, QStringLiteral("Сообщение отправлено успешно!"));
        EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    }
}

TEST_F(MessageBoxDialogsTest, AQuestionDefaultsToYesAndEscAnswersNo) {
    const QString question = QStringLiteral("Вы действительно хотите \r\nудалить эту запись?");
    Seen seen;
    // Return presses the default button, so the result Yes also shows which button that is.
    whenShown([](QMessageBox& b) { press(b, Qt::Key_Return); }, &seen);
    EXPECT_EQ(dialogs.MessageDlg(question, MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0), ModalResult::Yes);
    EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes")}));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("&Yes"));

    // The box has no Cancel button, yet Esc must still give an answer, and it has to be the
    // harmless No.
    whenShown([](QMessageBox& b) { press(b, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.MessageDlg(question, MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0), ModalResult::No);
    whenShown([](QMessageBox& b) { button(b, QStringLiteral("&No"))->click(); });
    EXPECT_EQ(dialogs.MessageDlg(question, MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0), ModalResult::No);
}

TEST_F(MessageBoxDialogsTest, HelpShowsTheTopicAndTheDialogStays) {
    Seen again;
    // Two answers are needed for one call. The first presses Help and then sets up the second,
    // which finds the box that is up afterwards and closes it with Esc.
    whenShown([&again](QMessageBox& b) {
        button(b, QStringLiteral("&Help"))->click();
        whenShown([](QMessageBox& b2) { press(b2, Qt::Key_Escape); }, &again);
    });
    const QString message = QStringLiteral("Номер телефона должен \r\nсодержать только цифры.");
    // Help is not an answer: the call goes on until Esc, which counts as OK here.
    EXPECT_EQ(dialogs.MessageDlg(message, MsgDlgType::Error, MsgDlgBtn::OK | MsgDlgBtn::Help, 1010), ModalResult::OK);
    EXPECT_EQ(help.requests, QStringList{QStringLiteral("topic 1010")});
    EXPECT_EQ(again.text, message);
    EXPECT_EQ(again.defaultButton, QStringLiteral("OK"));
}

TEST_F(MessageBoxDialogsTest, TheErrorBoxHasTheApplicationTitleAndOneOk) {
    Seen seen;
    whenShown([](QMessageBox& b) { press(b, Qt::Key_Escape); }, &seen);
    dialogs.ErrorBox(QStringLiteral("Cannot open file /x/Data/Signatures.txt."));
    // The title handed to the constructor, unlike MessageDlg, whose title follows the kind.
    EXPECT_EQ(seen.title, QStringLiteral(".: Zelvano :."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.text, QStringLiteral("Cannot open file /x/Data/Signatures.txt."));
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
}

// Whichever window is active, the help window say, every box is modal to the main
// window the platform was given.
TEST_F(MessageBoxDialogsTest, EveryBoxIsModalToTheMainWindow) {
    QWidget mainWindow;
    mainWindow.show();
    // Declared after its parent, so it is destroyed first and the parent does not delete an object
    // on the stack.
    QWidget helpWindow(&mainWindow, Qt::Window);
    helpWindow.show();
    dialogs.setOwner(&mainWindow);

    const std::function<void()> shows[] = {
        [this] { dialogs.MessageDlg(QStringLiteral("Вопрос"), MsgDlgType::Confirmation, MsgDlgBtn::OK, 0); },
        [this] { dialogs.ErrorBox(QStringLiteral("Ошибка")); },
    };
    for (const auto& show : shows) {
        // Makes the help window active, so a box that took the active window as its parent would
        // be caught.
        QApplication::setActiveWindow(&helpWindow);
        // Both starting values differ from the expected ones, so a box that was never examined
        // fails the checks.
        QWidget* parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        whenShown([&](QMessageBox& b) {
            parent = b.parentWidget();
            modality = b.windowModality();
            press(b, Qt::Key_Escape);
        });
        show();
        EXPECT_EQ(parent, &mainWindow);
        EXPECT_EQ(modality, Qt::WindowModal);
    }
}

// No button of any box shows an icon: the error box's OK looks as the others' do.
TEST_F(MessageBoxDialogsTest, NoButtonHasAnIcon) {
    const std::function<void()> shows[] = {
        [this] {
            dialogs.MessageDlg(QStringLiteral("Вопрос"), MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0);
        },
        [this] { dialogs.MessageDlg(QStringLiteral("Сведения"), MsgDlgType::Information, MsgDlgBtn::OK, 0); },
        [this] { dialogs.ErrorBox(QStringLiteral("Ошибка")); },
    };
    for (const auto& show : shows) {
        QStringList withIcons;
        whenShown([&](QMessageBox& b) {
            // Collects the texts of offending buttons, so that a failure names them. Some Qt
            // styles put icons on standard buttons by default.
            for (QAbstractButton* button : b.buttons())
                if (!button->icon().isNull()) withIcons.append(button->text());
            press(b, Qt::Key_Escape);
        });
        show();
        EXPECT_TRUE(withIcons.isEmpty()) << withIcons.join(u',').toStdString();
    }
}
