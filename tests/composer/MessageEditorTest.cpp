// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainWindowFixture.h"
#include "support/TypeText.h"
#include "widgets/Memo.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The panel texts as they read once the text has changed. A freshly opened page has «SMS» in Latin
// letters instead of «СМС», so the check for that state spells its texts out.
QStringList counters(const QString& length, const QString& count) {
    return {QStringLiteral("Длина сообщения - ") + length, QStringLiteral("Количество СМС - ") + count};
}

}  // namespace

// Adds the message box and the way to its page to the main window fixture. Controls are looked up
// by object name, so renaming one in the window breaks these tests when they run and not when they
// compile.
class MessageEditorTest : public MainWindowTest {
protected:
    // Looked up anew at each call, so it can be used once open() has started the window.
    TMemo* box() const { return control<TMemo>("mMsg"); }

    // The page is selected before the box gets the focus, so that the keys a test sends next meet
    // the page in use.
    TFrmMain& open() {
        TFrmMain& w = start();
        select(QStringLiteral("Написать новое"));
        box()->setFocus();
        return w;
    }
};

TEST_F(MessageEditorTest, TheGroupHoldsTheToolbarAndTheBox) {
    open();
    EXPECT_EQ(control<QGroupBox>("GroupBox2")->title(), QStringLiteral("Сообщение:"));
    EXPECT_EQ(control<QGroupBox>("GroupBox2")->geometry(), QRect(0, 98, 340, 161));
    EXPECT_EQ(box()->parentWidget(), control<QGroupBox>("GroupBox2"));
    EXPECT_EQ(box()->size(), QSize(319, 73));
    EXPECT_GT(box()->y(), control<QToolBar>("ToolBar1")->geometry().bottom());
    EXPECT_EQ(box()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(box()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(box()->font().pixelSize(), 11);
    EXPECT_TRUE(box()->Text().isEmpty());
    // Room is left for the send button's panel at 244,124 and the check box at 8,132.
    EXPECT_LT(box()->geometry().bottom(), 124);

    QToolButton* const buttons[] = {control<QToolButton>("ToolButton2"), control<QToolButton>("ToolButton4"),
                                    control<QToolButton>("ToolButton9")};
    // The array is in the expected order from left to right, and each button is compared with the
    // one before it; the first has none.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->parentWidget(), control<QToolBar>("ToolBar1")) << i;
        EXPECT_FALSE(buttons[i]->icon().isNull()) << i;
        EXPECT_TRUE(buttons[i]->toolTip().isEmpty()) << i;  // hints are no tooltips
        if (i > 0) {
            EXPECT_GT(buttons[i]->x(), buttons[i - 1]->x()) << i;
        }
    }
    // The first two buttons take their state from actions, so those are checked for the hints. The
    // third has no such check: its hint and its menu are set on the button itself.
    EXPECT_EQ(control<QToolButton>("ToolButton2")->defaultAction(), control<QAction>("aClearMsgBox"));
    EXPECT_EQ(control<QAction>("aClearMsgBox")->statusTip(), QStringLiteral("Очистить"));
    EXPECT_EQ(control<QToolButton>("ToolButton4")->defaultAction(), control<QAction>("aUndoMsgBox"));
    EXPECT_TRUE(control<QAction>("aUndoMsgBox")->statusTip().isEmpty());
    EXPECT_EQ(control<QToolButton>("ToolButton9")->statusTip(), QStringLiteral("Выбрать подпись"));
    EXPECT_EQ(control<QToolButton>("ToolButton9")->menu(), control<QMenu>("pmSignature"));
    EXPECT_EQ(control<QToolButton>("ToolButton9")->popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(control<QMenu>("pmSignature")->isEmpty());
    EXPECT_TRUE(control<QToolButton>("ToolButton2")->isEnabled());
    // There is nothing to undo in an empty, untouched box, while clearing is on offer from the
    // start.
    EXPECT_FALSE(control<QToolButton>("ToolButton4")->isEnabled());
}

TEST_F(MessageEditorTest, TheCountersFollowTheText) {
    open();
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Длина сообщения - 0"), QStringLiteral("Количество SMS - 0")}));
    struct Case {
        QString text;
        QString length;
        QString count;
    };
    // The count is the length divided by 160, rounded down, plus one: 159 gives 1, 160 gives 2,
    // 319 gives 2 and 320 gives 3. Cyrillic and Latin letters count alike. The texts are one short
    // because a last character is typed after the paste.
    const Case cases[] = {
        {QString(158, QChar(u'ж')), QStringLiteral("159"), QStringLiteral("1")},
        {QString(159, QChar(u'ж')), QStringLiteral("160"), QStringLiteral("2")},
        {QString(318, QLatin1Char('a')), QStringLiteral("319"), QStringLiteral("2")},
        {QString(319, QLatin1Char('a')), QStringLiteral("320"), QStringLiteral("3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length.toStdString());
        // Without this the paste would be added to the text of the case before.
        box()->Clear();
        QApplication::clipboard()->setText(c.text);
        PressKey(box(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        // Typing after the paste makes the counters follow both ways of changing the text.
        TypeText(box(), QStringLiteral("я"));
        EXPECT_EQ(panelTexts(), counters(c.length, c.count));
    }

    PressKey(box(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    PressKey(box(), Qt::Key_Delete);
    // An empty box is an exception to the division: 0 / 160 + 1 would give one message, and none
    // is shown.
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("0"), QStringLiteral("0")));

    // Two lines of ten characters: the line break counts as its two characters.
    QApplication::clipboard()->setText(QStringLiteral("0123456789\r\nабвгдеёжзи"));
    PressKey(box(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(box()->Text(), QStringLiteral("0123456789\r\nабвгдеёжзи"));
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("22"), QStringLiteral("1")));

    // The program setting the whole text counts too (the signature menu does that).
    box()->SetText(box()->Text() + QStringLiteral(" Целую,"));
    // The addition has seven characters, the space and the comma included: 22 + 7 = 29.
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("29"), QStringLiteral("1")));
}

TEST_F(MessageEditorTest, ReturnInsertsNoLineBreak) {
    open();
    TypeText(box(), QStringLiteral("Буду"));
    // Return and the keypad's Enter are different keys in Qt, so both are tried, in the middle of
    // a text where a line break would show.
    PressKey(box(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    PressKey(box(), Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    TypeText(box(), QStringLiteral(" в семь"));
    EXPECT_EQ(box()->Text(), QStringLiteral("Буду в семь"));
}

TEST_F(MessageEditorTest, TheUndoButtonUndoesAndRedoesAndIsEnabledWhileTheBoxCanUndo) {
    open();
    TypeText(box(), QStringLiteral("Я"));
    // The button's state is read after pending events have been handled, here and after the click
    // below.
    idle();
    ASSERT_TRUE(control<QToolButton>("ToolButton4")->isEnabled());

    control<QToolButton>("ToolButton4")->click();
    EXPECT_EQ(box()->Text(), QString());
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("0"), QStringLiteral("0")));
    idle();
    // Having undone, the button stays enabled because the next click brings the text back: undoing
    // is itself a change that can be undone.
    EXPECT_TRUE(control<QToolButton>("ToolButton4")->isEnabled());
    control<QToolButton>("ToolButton4")->click();
    EXPECT_EQ(box()->Text(), QStringLiteral("Я"));
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("1"), QStringLiteral("1")));
}

TEST_F(MessageEditorTest, ClearingEmptiesTheBoxTheCountersAndTheUndo) {
    open();
    TypeText(box(), QStringLiteral("Перезвони"));
    idle();
    ASSERT_TRUE(control<QToolButton>("ToolButton4")->isEnabled());

    control<QToolButton>("ToolButton2")->click();
    EXPECT_EQ(box()->Text(), QString());
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("0"), QStringLiteral("0")));
    idle();
    // Clearing, unlike deleting by hand, is not a step that can be taken back, so the button goes
    // dead although text was there a moment ago.
    EXPECT_FALSE(control<QToolButton>("ToolButton4")->isEnabled());
    control<QAction>("aUndoMsgBox")->trigger();  // a disabled action does nothing
    EXPECT_EQ(box()->Text(), QString());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// The page worked from the keyboard alone: the picker's menu, then Tab to the message,
// the hang-up box and "Отправить" (once there is something to send), then the
// message's toolbar; Shift+Tab goes back the same way.
TEST_F(MessageEditorTest, TabGoesFromThePickerToTheMessageTheHangUpBoxAndTheSendButton) {
    open();
    QWidget* const picker = control("RxSpeedButton1");
    // Space opens the picker's menu, Down moves to its first entry and Return chooses it; the
    // label checked below shows that the choice arrived.
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Space);
    QTest::keyClick(control<QMenu>("pmNumbers"), Qt::Key_Down);
    QTest::keyClick(control<QMenu>("pmNumbers"), Qt::Key_Return);
    // The offscreen platform gives the activation back to no window when a menu closes.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    idle();
    ASSERT_EQ(control<QLabel>("stName")->text(), QStringLiteral("Разработчикам"));
    ASSERT_EQ(QApplication::focusWidget(), picker);

    // The key goes to whichever widget has the focus at that moment, so the calls form a chain and
    // each depends on where the last one ended.
    const auto press = [](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        idle();
        return QApplication::focusWidget();
    };
    EXPECT_EQ(press(Qt::NoModifier), box());
    // The text has to be in place before the walk goes on, since Tab passes over a send button
    // that is disabled.
    TypeText(box(), QStringLiteral("Привет"));
    idle();
    const QWidget* const forward[] = {control("cbInetDisconnect"), control("RxSpeedButton2"), control("ToolButton2")};
    for (const QWidget* next : forward) EXPECT_EQ(press(Qt::NoModifier), next) << next->objectName().toStdString();
    // The walk back starts on ToolButton2, where the way forward ended, so the list begins with
    // the widget before it and ends at the picker.
    const QWidget* const back[] = {control("RxSpeedButton2"), control("cbInetDisconnect"), box(), picker};
    for (const QWidget* previous : back)
        EXPECT_EQ(press(Qt::ShiftModifier), previous) << previous->objectName().toStdString();
    // Tab passed through the box in both directions and must not have left a tab character in the
    // message.
    EXPECT_EQ(box()->Text(), QStringLiteral("Привет"));
}
