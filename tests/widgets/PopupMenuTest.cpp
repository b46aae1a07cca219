#include "widgets/PopupMenu.h"

#include <QAction>
#include <QMenu>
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
