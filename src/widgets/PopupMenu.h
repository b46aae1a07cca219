// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class QMenu;
class QWidget;

// Popup menus whose items the program builds at run time, as the recipient menu of
// the new-message page.

// A popup menu that scrolls, rather than grows columns, when its items do not fit
// on the screen.
QMenu* NewPopupMenu(QWidget* owner);

// Rebuilds a menu's items, in the order they are added, from the first to the last.
// The menu's items are used again where they are still needed: a menu of thousands of
// items that has not changed since its last opening is neither rebuilt nor laid out
// again. Told how many items will be added, a menu that grows gets its new items at
// the front, all at once when the rebuilding ends, and those it had take the places
// at the end; one that shrinks loses the items left over at the end, which are
// deleted (the menu's items are its own). More items than told are added at the end.
class PopupMenuItems {
public:
    PopupMenuItems(QMenu& menu, qsizetype count);
    ~PopupMenuItems();
    PopupMenuItems(const PopupMenuItems&) = delete;
    PopupMenuItems& operator=(const PopupMenuItems&) = delete;

    struct Item {
        QString caption = {};  // shown as given: "&" marks no access key
        QVariant data = {};
        QString hint = {};
        QString objectName = {};
    };
    void add(const Item& item);
    void addSeparator();

private:
    // The next item, with every property as given. A property that is already so is
    // left alone: any change has the whole menu laid out again.
    void set(bool separator, const Item& item);

    QMenu& menu_;
    QList<QAction*> old_;
    QList<QAction*> new_;  // the first items, put on the menu at the end
    qsizetype used_ = 0;
};
