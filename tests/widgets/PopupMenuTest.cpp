// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PopupMenu.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QSignalSpy>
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

// Whether every item added to the menu, at the moment the menu heard of it, stood just
// before the item the event named (or last when it named none), and was heard of once.
class ItemsAddedWatch : public QObject {
public:
    explicit ItemsAddedWatch(QMenu& menu) : menu_(menu) { menu.installEventFilter(this); }

    QList<QAction*> added;
    bool inPlace = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &menu_ || event->type() != QEvent::ActionAdded) return false;
        auto* e = static_cast<QActionEvent*>(event);
        const QList<QAction*> items = menu_.actions();
        const qsizetype at = items.indexOf(e->action());
        inPlace = inPlace && at >= 0 && !added.contains(e->action()) &&
                  (e->before() ? items.value(at + 1) == e->before() : at == items.size() - 1);
        added.append(e->action());
        return false;
    }

private:
    QMenu& menu_;
};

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

// Every item the rebuilding puts on the menu is the menu's as if added one by one: the
// menu is told of it in its place, the item knows the menu it is on, choosing it is
// the menu's choice, and deleting it takes it off.
TEST(PopupMenuItems, AnItemPutOnTheMenuIsTheMenusInEveryWay) {
    struct Case {
        const char* what;
        qsizetype before;
        qsizetype after;
        qsizetype told;
    };
    const Case cases[] = {
        {"from empty", 0, 300, 300},
        {"grows", 3, 300, 300},
        {"more than told", 3, 300, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget owner;
        QMenu* menu = NewPopupMenu(&owner);
        QStringList names;
        for (qsizetype i = 0; i < c.after; ++i) names.append(QStringLiteral("Абонент %1").arg(i));
        rebuild(*menu, names.mid(0, c.before), c.before);
        const QList<QAction*> had = menu->actions();

        ItemsAddedWatch watch(*menu);
        rebuild(*menu, names, c.told);
        EXPECT_EQ(captions(*menu), names);
        EXPECT_TRUE(watch.inPlace);
        QList<QAction*> fresh = menu->actions();
        for (QAction* a : had) fresh.removeOne(a);
        EXPECT_EQ(watch.added.size(), fresh.size());
        for (QAction* a : fresh) EXPECT_TRUE(watch.added.contains(a));

        QSignalSpy chosen(menu, &QMenu::triggered);
        for (QAction* a : menu->actions()) {
            EXPECT_EQ(a->associatedObjects(), QList<QObject*>{menu});
            a->trigger();
            ASSERT_EQ(chosen.size(), 1);
            EXPECT_EQ(chosen.takeFirst().value(0).value<QAction*>(), a);
        }
        QAction* gone = fresh.first();
        delete gone;
        EXPECT_FALSE(menu->actions().contains(gone));
        EXPECT_EQ(menu->actions().size(), c.after - 1);
    }
}
