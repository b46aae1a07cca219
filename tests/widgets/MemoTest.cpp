// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251.h"
#include "support/TypeText.h"
#include "widgets/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives a memo by key events, clipboard pastes, input method commits and direct calls, then
// compares its text and its count of Change signals with results written out by hand. Tests with a
// table of cases build a new memo for each case, so no text or undo state passes from one to the
// next. Pasting goes through the application's clipboard, which all the tests share, so the helper
// sets it just before each paste.
void paste(TMemo& memo, const QString& text) {
    QApplication::clipboard()->setText(text);
    memo.paste();
}

}  // namespace

TEST(Memo, HoldsOnlyWindows1251CharactersHoweverTheyCome) {
    TMemo memo;
    // The slot reads the text while Change is being sent, so a forbidden character that was held
    // only for a moment is caught too.
    QStringList seen;  // the text as every Change finds it
    QObject::connect(&memo, &TMemo::Change, [&] { seen.append(memo.Text()); });
    TypeText(&memo, QStringLiteral("Ёж€😀ü"));
    paste(memo, QStringLiteral("№ 5 — ok ✓"));
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ю中"));
    QCoreApplication::sendEvent(&memo, &composed);
    EXPECT_EQ(memo.Text(), QStringLiteral("Ёж€??№ 5 — ok ?ю?"));
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& text : seen) EXPECT_EQ(text, Cp1251::restrictToCodePage(text));

    memo.SetText(QStringLiteral("Україна 😀"));
    EXPECT_EQ(memo.Text(), QStringLiteral("Україна ?"));
}

TEST(Memo, LineBreaksAreHeldAsCrLf) {
    struct Case {
        const char* how;
        QString given;
        QString held;
    };
    // Pairs that are already CR LF must not be doubled, even side by side. The no-break space row
    // guards the reading of the text: QTextDocument::toPlainText() would turn that character into
    // a plain space.
    const Case cases[] = {
        {"CR LF", QStringLiteral("раз\r\nдва"), QStringLiteral("раз\r\nдва")},
        {"LF", QStringLiteral("раз\nдва\n"), QStringLiteral("раз\r\nдва\r\n")},
        {"CR", QStringLiteral("раз\rдва"), QStringLiteral("раз\r\nдва")},
        {"blank lines", QStringLiteral("\r\n\r\nx"), QStringLiteral("\r\n\r\nx")},
        {"no-break space", QStringLiteral("a\u00A0b"), QStringLiteral("a\u00A0b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TMemo pasted;
        paste(pasted, c.given);
        EXPECT_EQ(pasted.Text(), c.held);
        TMemo set;
        set.SetText(c.given);
        EXPECT_EQ(set.Text(), c.held);
    }
}

TEST(Memo, ReturnInsertsALineBreakOnlyWhileWanted) {
    for (const bool want : {true, false}) {
        SCOPED_TRACE(want);
        TMemo memo;
        memo.SetWantReturns(want);
        TypeText(&memo, QStringLiteral("a"));
        PressKey(&memo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        PressKey(&memo, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
        // Qt's own text editors insert a line separator for Shift+Return; here it has to give the
        // same CR LF as the other two keys, so "a" and "b" end up three breaks apart.
        PressKey(&memo, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
        TypeText(&memo, QStringLiteral("b"));
        EXPECT_EQ(memo.Text(), want ? QStringLiteral("a\r\n\r\n\r\nb") : QStringLiteral("ab"));
    }
}

// One level of undo, as the edit control has it: Undo reverts the last operation and
// a second Undo reverts the undo.
TEST(Memo, UndoRevertsTheLastOperationAndASecondUndoRevertsTheUndo) {
    // The text must equal "done" after the operation, "undone" after the first Undo and "done"
    // again after the second.
    struct Case {
        const char* what;
        std::function<void(TMemo&)> before;     // operations that are not undone
        std::function<void(TMemo&)> operation;  // the one that is
        QString undone;
        QString done;
    };
    const Case cases[] = {
        {"one typed character", [](TMemo&) {}, [](TMemo& m) { TypeText(&m, QStringLiteral("я")); }, QString(),
         QStringLiteral("я")},
        {"a run of typing", [](TMemo& m) { paste(m, QStringLiteral("Привет")); },
         [](TMemo& m) { TypeText(&m, QStringLiteral(", мир")); }, QStringLiteral("Привет"),
         QStringLiteral("Привет, мир")},
        {"typing after the caret moved",
         [](TMemo& m) {
             TypeText(&m, QStringLiteral("ab"));
             // The caret now stands between "a" and "b". Moving it also ends the run of typing, so
             // Undo takes back "xy" alone and leaves "ab".
             PressKey(&m, Qt::Key_Left);
         },
         [](TMemo& m) { TypeText(&m, QStringLiteral("xy")); }, QStringLiteral("ab"), QStringLiteral("axyb")},
        {"a run of deletions",
         [](TMemo& m) {
             TypeText(&m, QStringLiteral("abcd"));
             PressKey(&m, Qt::Key_Left);
         },
         [](TMemo& m) {
             // From between "c" and "d", two Backspaces take "c" and "b", then Delete takes "d".
             // One Undo brings all three back, so both keys belong to the same run.
             PressKey(&m, Qt::Key_Backspace);
             PressKey(&m, Qt::Key_Backspace);
             PressKey(&m, Qt::Key_Delete);
         },
         QStringLiteral("abcd"), QStringLiteral("a")},
        {"typing after deleting",
         [](TMemo& m) {
             TypeText(&m, QStringLiteral("abc"));
             // Typing starts a new operation after a deletion: Undo goes from "abd" to "ab", not
             // back to "abc".
             PressKey(&m, Qt::Key_Backspace);
         },
         [](TMemo& m) { TypeText(&m, QStringLiteral("d")); }, QStringLiteral("ab"), QStringLiteral("abd")},
        {"typing over a selection",
         [](TMemo& m) {
             TypeText(&m, QStringLiteral("abc"));
             // The "x" replaces the selection and the "y" joins it, so a single Undo must restore
             // "abc".
             m.selectAll();
         },
         [](TMemo& m) { TypeText(&m, QStringLiteral("xy")); }, QStringLiteral("abc"), QStringLiteral("xy")},
        {"a paste", [](TMemo& m) { TypeText(&m, QStringLiteral("a")); },
         [](TMemo& m) { paste(m, QStringLiteral("1\r\n2")); }, QStringLiteral("a"), QStringLiteral("a1\r\n2")},
        {"a cut",
         [](TMemo& m) {
             TypeText(&m, QStringLiteral("abc"));
             m.selectAll();
         },
         [](TMemo& m) { m.cut(); }, QStringLiteral("abc"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemo memo;
        c.before(memo);
        c.operation(memo);
        ASSERT_EQ(memo.Text(), c.done);
        ASSERT_TRUE(memo.CanUndo());
        // Created after the operation, so that it counts just the two Undo calls, one Change for
        // each.
        QSignalSpy changes(&memo, &TMemo::Change);
        memo.Undo();
        EXPECT_EQ(memo.Text(), c.undone);
        memo.Undo();
        EXPECT_EQ(memo.Text(), c.done);
        EXPECT_EQ(changes.size(), 2);
        EXPECT_TRUE(memo.CanUndo());
    }
}

TEST(Memo, CtrlZUndoes) {
    TMemo memo;
    TypeText(&memo, QStringLiteral("ab"));
    // The key event carries the control character as its text, and that character must not be
    // typed into the memo.
    PressKey(&memo, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1A"));
    EXPECT_EQ(memo.Text(), QString());
    PressKey(&memo, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1A"));
    EXPECT_EQ(memo.Text(), QStringLiteral("ab"));
}

// Clear is the clear operation: it empties the text and the undo, without Change.
// SetText is the program setting the text: it empties the undo too, with Change when
// the text differs.
TEST(Memo, ClearAndSetTextEmptyTheUndoAndOnlySetTextReportsAChange) {
    TMemo memo;
    QSignalSpy changes(&memo, &TMemo::Change);
    EXPECT_FALSE(memo.CanUndo());
    TypeText(&memo, QStringLiteral("abc"));
    // Each typed character reports its own Change, even though the run is undone as a whole.
    ASSERT_EQ(changes.size(), 3);

    memo.Clear();
    EXPECT_EQ(memo.Text(), QString());
    EXPECT_FALSE(memo.CanUndo());
    // With nothing to undo the call changes no text and sends no Change.
    memo.Undo();
    EXPECT_EQ(memo.Text(), QString());
    EXPECT_EQ(changes.size(), 3);

    TypeText(&memo, QStringLiteral("d"));
    memo.SetText(QStringLiteral("d С уважением,"));
    // Three from "abc", one from "d" and one from SetText make five; Clear added none.
    EXPECT_EQ(changes.size(), 5);
    EXPECT_FALSE(memo.CanUndo());
    memo.Undo();
    EXPECT_EQ(memo.Text(), QStringLiteral("d С уважением,"));
    memo.SetText(QStringLiteral("d С уважением,"));
    EXPECT_EQ(changes.size(), 5);
}
