// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ActionList.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

// An event seen by the application-wide filter starts a zero single-shot timer, and its timeout
// runs UpdateActions over the entries that Add stored. A triggered action takes the other path,
// through Execute. The application object must exist before the list is built, because the filter
// is installed on it.
TActionList::TActionList(QWidget* window, EventGuard guard) : window_(window), guard_(guard) {
    idle_.setSingleShot(true);
    idle_.setInterval(0);
    idle_.callOnTimeout(this, &TActionList::UpdateActions);
    QCoreApplication::instance()->installEventFilter(this);
}

QAction* TActionList::Add(const QString& name, Properties properties) {
    auto* action = new QAction(properties.icon, properties.caption, window_);
    action->setObjectName(name);
    action->setStatusTip(properties.hint);
    action->setShortcut(properties.shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(action);
    entries_.push_back({action, std::move(properties.execute), std::move(properties.update)});
    const std::size_t index = entries_.size() - 1;
    // The slot keeps an index, not a reference: a later Add may reallocate entries_ and move its
    // elements.
    connect(action, &QAction::triggered, this, [this, index] { Execute(entries_[index]); });
    return action;
}

void TActionList::Execute(const Entry& entry) {
    guard_([&] {
        if (entry.update) entry.update();
        if (entry.action->isEnabled() && entry.execute) entry.execute();
    });
}

void TActionList::UpdateActions() {
    if (updating_) return;  // a dialog shown by an update handler runs its own event loop
    updating_ = true;
    for (const Entry& entry : entries_)
        if (entry.update) guard_(entry.update);
    updating_ = false;
}

bool TActionList::eventFilter(QObject* watched, QEvent*) {
    // The timer's own events are ignored, or each timeout would start the timer again and the idle
    // passes would never stop.
    if (watched != &idle_ && !idle_.isActive()) idle_.start();
    return false;
}
