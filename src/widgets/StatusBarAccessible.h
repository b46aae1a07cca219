// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>

class TStatusBar;

// What a screen reader finds of the status bar: the bar, and in it each panel shown
// (the message's one panel while there is a message) as a static text whose name is
// the panel's text. The bar paints its panels itself, so
// without this their texts would reach no one.
class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(TStatusBar* bar);
    ~StatusBarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    TStatusBar* bar() const;

    // A panel's interface is made when first asked for and serves that position for
    // the bar's lifetime, whatever layout the bar has then.
    mutable QList<QAccessible::Id> panels_;
};

// Has queryAccessibleInterface answer for every TStatusBar with a StatusBarAccessible.
// Runs once, however often it is called.
void InstallStatusBarAccessibility();
