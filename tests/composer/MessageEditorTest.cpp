#include "support/MainWindowFixture.h"
#include "support/TypeText.h"

#include <QClipboard>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

QStringList counters(const QString& length, const QString& count) {
    return {QStringLiteral("Длина сообщения - ") + length, QStringLiteral("Количество СМС - ") + count};
}

}  // namespace

class MessageEditorTest : public MainWindowTest {
protected:
    TFrmMain& open() {
        TFrmMain& w = start();
        select(QStringLiteral("Написать новое"));
        w.mMsg->setFocus();
        return w;
    }
};

TEST_F(MessageEditorTest, TheGroupHoldsTheToolbarAndTheBox) {
    TFrmMain& w = open();
    EXPECT_EQ(w.GroupBox2->title(), QStringLiteral("Сообщение:"));
    EXPECT_EQ(w.GroupBox2->geometry(), QRect(0, 98, 340, 161));
    EXPECT_EQ(w.mMsg->parentWidget(), w.GroupBox2);
    EXPECT_EQ(w.mMsg->size(), QSize(319, 73));
    EXPECT_GT(w.mMsg->y(), w.ToolBar1->geometry().bottom());
    EXPECT_EQ(w.mMsg->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.mMsg->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(w.mMsg->font().pixelSize(), 11);
    EXPECT_TRUE(w.mMsg->Text().isEmpty());
    // Room is left for the send button's panel at 244,124 and the check box at 8,132.
    EXPECT_LT(w.mMsg->geometry().bottom(), 124);

    QToolButton* const buttons[] = {w.ToolButton2, w.ToolButton4, w.ToolButton9};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->parentWidget(), w.ToolBar1) << i;
        EXPECT_FALSE(buttons[i]->icon().isNull()) << i;
        EXPECT_TRUE(buttons[i]->toolTip().isEmpty()) << i;  // hints are no tooltips
        if (i > 0) {
            EXPECT_GT(buttons[i]->x(), buttons[i - 1]->x()) << i;
        }
    }
    EXPECT_EQ(w.ToolButton2->defaultAction(), w.aClearMsgBox);
    EXPECT_EQ(w.aClearMsgBox->statusTip(), QStringLiteral("Очистить"));
    EXPECT_EQ(w.ToolButton4->defaultAction(), w.aUndoMsgBox);
    EXPECT_TRUE(w.aUndoMsgBox->statusTip().isEmpty());
    EXPECT_EQ(w.ToolButton9->statusTip(), QStringLiteral("Выбрать подпись"));
    EXPECT_EQ(w.ToolButton9->menu(), w.pmSignature);
    EXPECT_EQ(w.ToolButton9->popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(w.pmSignature->isEmpty());
    EXPECT_TRUE(w.ToolButton2->isEnabled());
    EXPECT_FALSE(w.ToolButton4->isEnabled());
}

TEST_F(MessageEditorTest, TheCountersFollowTheText) {
    TFrmMain& w = open();
    EXPECT_EQ(panelTexts(), (QStringList{QStringLiteral("Длина сообщения - 0"), QStringLiteral("Количество SMS - 0")}));
    struct Case {
        QString text;
        QString length;
        QString count;
    };
    const Case cases[] = {
        {QString(158, QChar(u'ж')), QStringLiteral("159"), QStringLiteral("1")},
        {QString(159, QChar(u'ж')), QStringLiteral("160"), QStringLiteral("2")},
        {QString(318, QLatin1Char('a')), QStringLiteral("319"), QStringLiteral("2")},
        {QString(319, QLatin1Char('a')), QStringLiteral("320"), QStringLiteral("3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length.toStdString());
        w.mMsg->Clear();
        QApplication::clipboard()->setText(c.text);
        PressKey(w.mMsg, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        TypeText(w.mMsg, QStringLiteral("я"));
        EXPECT_EQ(panelTexts(), counters(c.length, c.count));
    }

    PressKey(w.mMsg, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    PressKey(w.mMsg, Qt::Key_Delete);
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("0"), QStringLiteral("0")));

    // Two lines of ten characters: the line break counts as its two characters.
    QApplication::clipboard()->setText(QStringLiteral("0123456789\r\nабвгдеёжзи"));
    PressKey(w.mMsg, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(w.mMsg->Text(), QStringLiteral("0123456789\r\nабвгдеёжзи"));
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("22"), QStringLiteral("1")));

    // The program setting the whole text counts too (the signature menu does that).
    w.mMsg->SetText(w.mMsg->Text() + QStringLiteral(" Целую,"));
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("29"), QStringLiteral("1")));
}

TEST_F(MessageEditorTest, ReturnInsertsNoLineBreak) {
    TFrmMain& w = open();
    TypeText(w.mMsg, QStringLiteral("Буду"));
    PressKey(w.mMsg, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    PressKey(w.mMsg, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    TypeText(w.mMsg, QStringLiteral(" в семь"));
    EXPECT_EQ(w.mMsg->Text(), QStringLiteral("Буду в семь"));
}

TEST_F(MessageEditorTest, TheUndoButtonUndoesAndRedoesAndIsEnabledWhileTheBoxCanUndo) {
    TFrmMain& w = open();
    TypeText(w.mMsg, QStringLiteral("Я"));
    idle();
    ASSERT_TRUE(w.ToolButton4->isEnabled());

    w.ToolButton4->click();
    EXPECT_EQ(w.mMsg->Text(), QString());
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("0"), QStringLiteral("0")));
    idle();
    EXPECT_TRUE(w.ToolButton4->isEnabled());
    w.ToolButton4->click();
    EXPECT_EQ(w.mMsg->Text(), QStringLiteral("Я"));
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("1"), QStringLiteral("1")));
}

TEST_F(MessageEditorTest, ClearingEmptiesTheBoxTheCountersAndTheUndo) {
    TFrmMain& w = open();
    TypeText(w.mMsg, QStringLiteral("Перезвони"));
    idle();
    ASSERT_TRUE(w.ToolButton4->isEnabled());

    w.ToolButton2->click();
    EXPECT_EQ(w.mMsg->Text(), QString());
    EXPECT_EQ(panelTexts(), counters(QStringLiteral("0"), QStringLiteral("0")));
    idle();
    EXPECT_FALSE(w.ToolButton4->isEnabled());
    w.aUndoMsgBox->trigger();  // a disabled action does nothing
    EXPECT_EQ(w.mMsg->Text(), QString());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}
