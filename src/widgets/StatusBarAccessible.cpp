// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/StatusBarAccessible.h"

#include "widgets/StatusBar.h"

#include <QPointer>

#include <utility>

namespace {

// One panel of the bar, by its position.
class PanelAccessible : public QAccessibleInterface {
public:
    // Holds no text or place of its own: each answer is read from the bar when asked, so nothing
    // here needs updating.
    PanelAccessible(TStatusBar* bar, int index) : bar_(bar), index_(index) {}

    // False once the bar is destroyed, which clears the QPointer, and while a message hides this
    // position: panel 2 is invalid during a message and valid again afterwards.
    bool isValid() const override { return bar_ && index_ < bar_->shownPanelCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QAccessibleInterface* bar = parent();
        return bar ? bar->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? bar_->shownPanelText(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = bar_->shownPanelRect(index_);
        // The bar gives the place in its own coordinates; accessibility clients expect the
        // screen's.
        return {bar_->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !isValid() || !bar_->isVisible();
        state.readOnly = true;
        return state;
    }

private:
    QPointer<TStatusBar> bar_;
    int index_;
};

QAccessibleInterface* statusBarFactory(const QString& className, QObject* object) {
    // Qt asks with the object's class name and then its base classes' names; null lets it go on
    // looking.
    if (className != QLatin1String(TStatusBar::staticMetaObject.className())) return nullptr;
    auto* bar = qobject_cast<TStatusBar*>(object);
    return bar ? new StatusBarAccessible(bar) : nullptr;
}

}  // namespace

StatusBarAccessible::StatusBarAccessible(TStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

StatusBarAccessible::~StatusBarAccessible() {
    // The panels were registered by child, so they are removed here along with the bar's
    // interface.
    for (const QAccessible::Id id : std::as_const(panels_)) QAccessible::deleteAccessibleInterface(id);
}

// The cast holds because the constructor accepts nothing but a TStatusBar.
TStatusBar* StatusBarAccessible::bar() const { return static_cast<TStatusBar*>(widget()); }

int StatusBarAccessible::childCount() const { return bar()->shownPanelCount(); }

QAccessibleInterface* StatusBarAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    // Interfaces are made on demand and in order, so that entry i stands for panel i: asking first
    // for panel 2 makes 0, 1 and 2. They are kept when fewer panels are shown, so a panel that
    // returns has the same id.
    while (panels_.size() <= index)
        panels_.append(
            QAccessible::registerAccessibleInterface(new PanelAccessible(bar(), static_cast<int>(panels_.size()))));
    return QAccessible::accessibleInterface(panels_.at(index));
}

int StatusBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Both limits are needed: the list may be longer than the panels shown, as during a message,
    // or shorter, when some were never asked for.
    for (int i = 0; i < childCount() && i < panels_.size(); ++i)
        if (QAccessible::accessibleInterface(panels_.at(i)) == child) return i;
    return -1;
}

QAccessibleInterface* StatusBarAccessible::childAt(int x, int y) const {
    const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
    // A point in the gap between two panels belongs to none and gives null.
    for (int i = 0; i < childCount(); ++i)
        if (bar()->shownPanelRect(i).contains(local)) return child(i);
    return nullptr;
}

void InstallStatusBarAccessibility() {
    // A local static is initialised once, so later calls install nothing; the comma expression
    // supplies its value, as installFactory returns none.
    static const bool installed = (QAccessible::installFactory(statusBarFactory), true);
    Q_UNUSED(installed);
}
