// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ActionList.h"
#include "platform/ZelvanoError.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks when an action list runs the update and execute handlers of its actions, and where their
// exceptions end up. The fixture ties a list to a window and to scripted dialogs that record error
// texts. Updates come from an idle event loop, from UpdateActions or from a trigger, which runs
// the update before deciding whether to execute. The loop is pumped several times, so that work
// queued by one pass can run in a later one.
void processEvents() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class ActionListTest : public ::testing::Test {
protected:
    QWidget window;
    ScriptedDialogs dialogs;
    // Declared last because it is built from the window and the dialogs, and so it is also
    // destroyed before them.
    TActionList list{&window, EventGuard(dialogs)};
};

}  // namespace

TEST_F(ActionListTest, UpdatesRunOnceTheEventQueueHasEmptied) {
    int updates = 0;
    QAction* action = list.Add(QStringLiteral("aTest"), {.caption = QStringLiteral("Тест"),
                                                         .hint = QStringLiteral("Подсказка"),
                                                         .shortcut = QKeySequence(Qt::Key_F9),
                                                         .update = [&] { ++updates; }});
    EXPECT_EQ(action->objectName(), QStringLiteral("aTest"));
    EXPECT_EQ(action->text(), QStringLiteral("Тест"));
    EXPECT_EQ(action->statusTip(), QStringLiteral("Подсказка"));
    EXPECT_TRUE(window.actions().contains(action));

    // Lets the events left over from setting up run first, so the count below starts from a quiet
    // queue.
    processEvents();
    updates = 0;
    // Posting only queues the event, and the queue owns it from then on. The count therefore stays
    // at 0 until events are processed.
    QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
    EXPECT_EQ(updates, 0);
    processEvents();
    // At least one, since the number of idle passes is not fixed.
    EXPECT_GE(updates, 1);
    const int afterIdle = updates;
    processEvents();  // nothing happened since: no more passes
    EXPECT_EQ(updates, afterIdle);
}

TEST_F(ActionListTest, ExecutesOnlyWhenItsUpdateLeavesItEnabled) {
    bool allowed = false;
    QStringList log;
    // Declared before Add because the update handler captures it by reference and reads it when it
    // runs, after the assignment.
    QAction* action = nullptr;
    action = list.Add(QStringLiteral("aTest"), {.execute = [&] { log.append(QStringLiteral("execute")); },
                                                .update =
                                                    [&] {
                                                        log.append(QStringLiteral("update"));
                                                        action->setEnabled(allowed);
                                                    }});
    action->trigger();  // enabled until its update says otherwise
    EXPECT_EQ(log, QStringList{QStringLiteral("update")});

    allowed = true;
    // The first trigger left the action disabled, and Qt ignores trigger on a disabled action. An
    // update pass has to enable it again first.
    list.UpdateActions();
    log.clear();
    action->trigger();
    EXPECT_EQ(log, (QStringList{QStringLiteral("update"), QStringLiteral("execute")}));
}

TEST_F(ActionListTest, FailuresOfHandlersGoToTheErrorBox) {
    QAction* action = list.Add(QStringLiteral("aTest"),
                               {.execute = [] { throw ZelvanoError(QStringLiteral("Cannot open file x")); },
                                .update = [] { throw ZelvanoError(QStringLiteral("Invalid data type for 'x'")); }});
    list.UpdateActions();
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Invalid data type for 'x'")});
    dialogs.errors.clear();
    // A standard exception reaches the box with a full stop added, while the text of a
    // ZelvanoError is shown as it is.
    list.Add(QStringLiteral("aOther"), {.execute = [] { throw std::runtime_error("Out of memory"); }})->trigger();
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Out of memory.")});
    dialogs.errors.clear();
    action->trigger();  // the update fails first, so nothing executes
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Invalid data type for 'x'")});
}
