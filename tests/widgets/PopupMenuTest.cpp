// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The menu's captions, "-" for a separator.
QStringList captions(const QMenu& menu) {
    QStringList result;
    for (const QAction* a : menu.actions()) result.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return result;
}

// Rebuilds the menu from the captions ("-" a separator), telling `told` items.
void rebuild(QMenu& menu, const QStringList& items, qsizetype told) {
    PopupMenuItems rebuilt(menu, told);
    for (const QString& caption : items) {
        if (caption == QStringLiteral("-"))
            rebuilt.addSeparator();
        else
            rebuilt.add({.caption = caption, .data = caption});
    }
}

}  // namespace

// Whatever the menu held and however many items were told, it ends up with exactly the
// items added, in their order, each with its own data, and owns no other item; one
// that has not changed keeps its items.
TEST(PopupMenuItems, TheMenuHoldsTheItemsAddedInTheirOrder) {
    struct Case {
        const char* what;
        QStringList before;
        QStringList after;
        qsizetype told;
    };
    const QStringList three = {QStringLiteral("Анна"), QStringLiteral("-"), QStringLiteral("Борис")};
    const QStringList six = {QStringLiteral("Анна"), QStringLiteral("-"),    QStringLiteral("Борис"),
                             QStringLiteral("Вера"), QStringLiteral("Глеб"), QStringLiteral("Tom & Jerry")};
    const Case cases[] = {
        {"from empty", {}, six, 6},
        {"grows", three, six, 6},
        {"shrinks", six, three, 3},
        {"unchanged", six, six, 6},
        {"to empty", six, {}, 0},
        {"more than told", three, six, 4},
        {"fewer than told", three, {QStringLiteral("Анна")}, 6},
        {"fewer than told, growing", {QStringLiteral("Анна")}, three, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget owner;
        QMenu* menu = NewPopupMenu(&owner);
        rebuild(*menu, c.before, c.before.size());
        const QList<QAction*> had = menu->actions();
        rebuild(*menu, c.after, c.told);

        QStringList expected = c.after;
        expected.replaceInStrings(QStringLiteral("&"), QStringLiteral("&&"));
        EXPECT_EQ(captions(*menu), expected);
        for (const QAction* a : menu->actions()) {
            if (!a->isSeparator()) {
                EXPECT_EQ(a->data().toString(), QString(a->text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
            }
        }
        if (c.before == c.after) {
            EXPECT_EQ(menu->actions(), had);
        }
        // The menu's own action stands for it in a menu bar.
        QList<QAction*> owned = menu->findChildren<QAction*>(Qt::FindDirectChildrenOnly);
        owned.removeOne(menu->menuAction());
        EXPECT_EQ(owned.size(), menu->actions().size());
    }
}

// A menu longer than the screen is laid out whole at its first opening and stays a
// menu: it scrolls, the keyboard walks it from end to end, and its items are as wide
// as the widest caption.
TEST(PopupMenuItems, ALongMenuScrollsAndTheKeyboardWalksIt) {
    QWidget owner;
    owner.show();
    QMenu* menu = NewPopupMenu(&owner);
    QStringList names;
    for (int i = 0; i < 2000; ++i) names.append(QStringLiteral("Абонент %1").arg(i, 4, 10, QLatin1Char('0')));
    names[1234] = QStringLiteral("Иван Петрович Сидоров-Кузнецов");
    rebuild(*menu, names, names.size());
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    const QList<QAction*> items = menu->actions();
    const int widest = menu->actionGeometry(items[1234]).width();
    EXPECT_GE(widest, menu->fontMetrics().horizontalAdvance(names[1234]));
    for (QAction* a : {items.first(), items[1], items.last()}) EXPECT_EQ(menu->actionGeometry(a).width(), widest);
    EXPECT_LT(menu->height(), 2000 * menu->actionGeometry(items.first()).height());

    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->activeAction(), items[1]);
    QTest::keyClick(menu, Qt::Key_End);
    EXPECT_EQ(menu->activeAction(), items.last());
    EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(items.last()).center()));
    QTest::keyClick(menu, Qt::Key_Home);
    EXPECT_EQ(menu->activeAction(), items.first());
    EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(items.first()).center()));
}
