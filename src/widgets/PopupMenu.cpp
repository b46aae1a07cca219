// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PopupMenu.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOption>
#include <QtGui/private/qaction_p.h>
#include <QtWidgets/private/qwidget_p.h>

#include <algorithm>

namespace {

class ScrollingMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Menu_Scrollable) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// QMenu lays all its items out again at every resize, also at the one its popup has
// pending when it shows the menu, right after it laid them out for that popup: with
// thousands of items that doubled the time of an opening. The items' places depend on
// the screen, never on the menu's size, and every popup lays out items that changed,
// so a hidden menu's resize is left to the widget (unless the style masks the menu to
// its size).
class ScrollingMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Resize && !isVisible() && !masked()) return QWidget::event(event);
        return QMenu::event(event);
    }

private:
    bool masked() const {
        QStyleOption option;
        option.initFrom(this);
        QStyleHintReturnMask mask;
        return style()->styleHint(QStyle::SH_Menu_Mask, &option, this, &mask) != 0;
    }
};

// QWidget::insertAction first looks the item up among all the menu's items, to take
// it off if it is there already, which makes filling a menu of thousands of items
// quadratic. An item that is on no widget yet cannot be on this menu: it is put on
// the widget's list as insertAction would put it, without the look-up, and the menu
// hears of it by the same event. Any other item goes through insertAction.
void insertNewItem(QMenu& menu, QAction* before, QAction* item) {
    QList<QObject*>& shownOn = QActionPrivate::get(item)->associatedObjects;
    if (!shownOn.isEmpty()) {
        menu.insertAction(before, item);
        return;
    }
    QList<QAction*>& items = QWidgetPrivate::get(&menu)->actions;
    qsizetype at = items.indexOf(before);
    if (at < 0) {
        before = nullptr;
        at = items.size();
    }
    items.insert(at, item);
    shownOn.append(&menu);
    QActionEvent added(QEvent::ActionAdded, item, before);
    QCoreApplication::sendEvent(&menu, &added);
}

}  // namespace

QMenu* NewPopupMenu(QWidget* owner) {
    auto* menu = new ScrollingMenu(owner);
    auto* style = new ScrollingMenuStyle;
    style->setParent(menu);  // a widget does not own its style
    menu->setStyle(style);
    // The menu measures every item's caption to size itself; names in Cyrillic and Latin
    // letters need no text shaping, which took most of a long menu's layout. Only this
    // property is set: the font is otherwise the menu's own.
    QFont unshaped;
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    menu->setFont(unshaped);
    return menu;
}

PopupMenuItems::PopupMenuItems(QMenu& menu, qsizetype count) : menu_(menu), old_(menu.actions()) {
    for (qsizetype i = old_.size(); i < count; ++i) new_.append(new QAction(&menu_));
}

PopupMenuItems::~PopupMenuItems() {
    // Fewer items than told leave some new ones unused, and then none of the old.
    const qsizetype newUsed = std::min(used_, new_.size());
    const qsizetype oldUsed = used_ - newUsed;
    for (qsizetype i = newUsed; i < new_.size(); ++i) delete new_[i];
    for (qsizetype i = oldUsed; i < old_.size(); ++i) delete old_[i];  // which takes it off the menu
    // A widget looks for an item's successor among all its items at each insertion,
    // and moves the items after it: the new items go in at the front, from the last to
    // the first, so that the successor is always the first item and nothing moves.
    QAction* before = oldUsed > 0 ? old_[0] : nullptr;
    for (qsizetype i = newUsed - 1; i >= 0; --i) {
        insertNewItem(menu_, before, new_[i]);
        before = new_[i];
    }
}

void PopupMenuItems::set(bool separator, const Item& item) {
    QAction* action = nullptr;
    if (used_ < new_.size()) {
        action = new_[used_];
    } else if (used_ - new_.size() < old_.size()) {
        action = old_[used_ - new_.size()];
    } else {
        action = new QAction(&menu_);
        menu_.addAction(action);
    }
    ++used_;
    action->setSeparator(separator);
    action->setText(QString(item.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    action->setData(item.data);
    action->setStatusTip(item.hint);
    action->setObjectName(item.objectName);
}

void PopupMenuItems::add(const Item& item) { set(false, item); }

void PopupMenuItems::addSeparator() { set(true, {}); }
