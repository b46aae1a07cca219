// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Memo.h"

#include "platform/Cp1251.h"
#include "widgets/MemoText.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>
#include <memory>

namespace {

// The text as the box holds it: only Windows-1251 characters, every line break one LF.
QString boxText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Cp1251::restrictToCodePage(text);
}

}  // namespace

template <typename Handler>
void TMemo::programChange(Handler&& handler) {
    programChange_ = true;
    handler();
    programChange_ = false;
}

// One operation of the user: the text before its first change is what Undo brings
// back, unless it continues the operation before it.
template <typename Handler>
void TMemo::userEdit(Edit kind, Handler&& handler) {
    const QTextCursor before = textCursor();
    const bool continues =
        kind != Edit::Other && kind == run_ && !before.hasSelection() && before.position() == runEdge_;
    inUserEdit_ = true;
    snapshotPending_ = !continues;
    changedInEdit_ = false;
    handler();
    inUserEdit_ = false;
    snapshotPending_ = false;
    const QTextCursor after = textCursor();
    if (changedInEdit_) {
        run_ = kind;
        runEdge_ = after.position();
    } else if (after.position() != before.position() || after.anchor() != before.anchor()) {
        run_ = Edit::Other;  // the caret moved: the next typing is an operation of its own
    }
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setUndoRedoEnabled(false);  // the box keeps its own single level
    setTabChangesFocus(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    shadow_ = document()->toRawText();
    connect(document(), &QTextDocument::contentsChanged, this, &TMemo::documentChanged);
}

QString TMemo::Text() const { return MemoText(*this); }

void TMemo::SetText(const QString& text) {
    const QString before = shadow_;
    programChange([&] { setPlainText(boxText(text)); });
    forgetUndo();
    if (shadow_ != before) emit Change();
}

void TMemo::Clear() {
    programChange([&] { clear(); });
    forgetUndo();
}

// The program has replaced the text: nothing is left to undo, and what the user does
// next is an operation of its own, also when a handler of Change did it mid-edit.
void TMemo::forgetUndo() {
    undoText_.clear();
    canUndo_ = false;
    run_ = Edit::Other;
    changedInEdit_ = false;
}

void TMemo::Undo() {
    if (!canUndo_) return;
    const QString restored = undoText_;
    undoText_ = shadow_;
    programChange([&] { replaceText(restored); });
    run_ = Edit::Other;
    emit Change();
}

// Replaces only the part that differs, so that the view keeps its place.
void TMemo::replaceText(const QString& rawText) {
    const qsizetype common = std::min(shadow_.size(), rawText.size());
    qsizetype prefix = 0;
    while (prefix < common && shadow_.at(prefix) == rawText.at(prefix)) ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix &&
           shadow_.at(shadow_.size() - 1 - suffix) == rawText.at(rawText.size() - 1 - suffix))
        ++suffix;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(prefix));
    cursor.setPosition(static_cast<int>(shadow_.size() - suffix), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertText(rawText.mid(prefix, rawText.size() - prefix - suffix));
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void TMemo::documentChanged() {
    QString now = document()->toRawText();
    if (now == shadow_) return;  // a change of formats only
    if (!programChange_) {
        if (!inUserEdit_ || snapshotPending_) {
            undoText_ = shadow_;
            canUndo_ = true;
            snapshotPending_ = false;
        }
        if (inUserEdit_)
            changedInEdit_ = true;
        else
            run_ = Edit::Other;
    }
    shadow_ = std::move(now);
    if (!programChange_) emit Change();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo)) {
        Undo();
        event->accept();
        return;
    }
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && !wantReturns_) {
        event->ignore();
        return;
    }
    const QString text = Cp1251::restrictToCodePage(event->text());
    QKeyEvent restricted(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                         event->nativeVirtualKey(), event->nativeModifiers(), text, event->isAutoRepeat(),
                         event->count());
    QKeyEvent* key = text == event->text() ? event : &restricted;
    Edit kind = Edit::Other;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        kind = Edit::Deleting;
    else if (!text.isEmpty() && text.front().isPrint())
        kind = Edit::Typing;
    userEdit(kind, [&] { QPlainTextEdit::keyPressEvent(key); });
    event->setAccepted(key->isAccepted());
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = Cp1251::restrictToCodePage(event->commitString());
    std::unique_ptr<QInputMethodEvent> restricted(event->clone());
    restricted->setCommitString(commit, event->replacementStart(), event->replacementLength());
    userEdit(commit.isEmpty() ? Edit::Other : Edit::Typing,
             [&] { QPlainTextEdit::inputMethodEvent(restricted.get()); });
    event->setAccepted(restricted->isAccepted());
}

// Pasting and dropping come here.
void TMemo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    QMimeData text;
    text.setText(boxText(source->text()));
    QPlainTextEdit::insertFromMimeData(&text);
}

void TMemo::dropEvent(QDropEvent* event) {
    userEdit(Edit::Other, [&] { QPlainTextEdit::dropEvent(event); });
}

void TMemo::mousePressEvent(QMouseEvent* event) {
    run_ = Edit::Other;
    QPlainTextEdit::mousePressEvent(event);
}

// The edit control's menu: its Undo is the box's own, and there is no Redo.
void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-undo")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            action->setEnabled(canUndo_ && !isReadOnly());
            connect(action, &QAction::triggered, this, &TMemo::Undo);
        } else if (action->objectName() == QLatin1String("edit-redo")) {
            menu->removeAction(action);
        }
    }
    userEdit(Edit::Other, [&] { menu->exec(event->globalPos()); });
}
