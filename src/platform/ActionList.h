// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EventGuard.h"

#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QAction;
class QWidget;

// The window's action list. An action has a caption, a hint, a shortcut, a picture,
// an execute handler and an update handler. Update handlers run whenever the event
// queue has emptied (a zero timer started from an application event filter) and
// right before their action executes; the action executes only if its update left
// it enabled. Shortcuts work whichever control of the window has the focus. Every
// handler runs under the event guard.
class TActionList : public QObject {
public:
    struct Properties {
        QString caption = {};
        QString hint = {};  // kept as the status tip: the program shows no tooltips for hints
        QKeySequence shortcut = {};
        QIcon icon = {};
        std::function<void()> execute = {};
        std::function<void()> update = {};  // may be empty: the action then keeps its state
    };

    TActionList(QWidget* window, EventGuard guard);

    // The action, owned by the window; its object name is the name given.
    QAction* Add(const QString& name, Properties properties);

    // Runs every update handler now (the idle pass calls it).
    void UpdateActions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QAction* action;
        std::function<void()> execute;
        std::function<void()> update;
    };
    void Execute(const Entry& entry);

    QWidget* window_;
    EventGuard guard_;
    QTimer idle_;
    std::vector<Entry> entries_;
    bool updating_ = false;
};
