// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <QString>

// A multi-line text box that behaves as the system's edit control the program was
// written for:
// - it holds only characters of Windows-1251: any other character typed, pasted or
//   dropped shows as "?" at once, so that what the user sees is what is stored and sent;
// - its text has CR LF line breaks (pasted CR LF, CR and LF each become one);
// - Return inserts a line break only while WantReturns is on (the default), Tab moves
//   the focus;
// - one level of undo: Undo reverts the last editing operation (a run of typed
//   characters, a run of deletions, a paste, a cut, a drop, an undo) and a second Undo
//   reverts the undo; Ctrl+Z and the context menu's Undo run it;
// - Change follows every change of the text by the user and SetText, not Clear.
// The program sets the text through SetText and Clear; QPlainTextEdit's own setters
// work too but count as edits of the user.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The whole text, every line break as CR LF.
    QString Text() const;
    // Sets the whole text as the program does: characters the code page cannot hold
    // become "?", CR LF, CR and LF each make a line break, the undo is emptied, and
    // Change follows when the text differs from the old one.
    void SetText(const QString& text);
    // The clear operation: empties the box and the undo; no Change.
    void Clear();

    bool CanUndo() const { return canUndo_; }
    void Undo();

    void SetWantReturns(bool want) { wantReturns_ = want; }

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // What a user's edit does, for deciding whether it continues the operation that
    // Undo would revert: typed characters join the typing before them, deletions the
    // deletions before them, as long as the caret has not moved away in between.
    enum class Edit { Other, Typing, Deleting };

    template <typename Handler>
    void userEdit(Edit kind, Handler&& handler);
    template <typename Handler>
    void programChange(Handler&& handler);
    void documentChanged();
    void forgetUndo();
    void replaceText(const QString& rawText);

    QString shadow_;    // the document's raw text as of the last change
    QString undoText_;  // the raw text Undo brings back
    bool canUndo_ = false;
    bool wantReturns_ = true;

    bool programChange_ = false;
    bool inUserEdit_ = false;
    bool snapshotPending_ = false;  // the user's edit under way has not changed the text yet
    bool changedInEdit_ = false;
    Edit run_ = Edit::Other;  // the kind of the last operation, Other once it cannot grow
    int runEdge_ = 0;         // the caret position at which it would grow
};
