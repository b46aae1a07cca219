// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HelpWindow.h"
#include "support/TempHives.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives HelpWindowEngine through its real window. The engine is given a file name and a function
// that supplies the directories to search; a request for a topic or the contents brings up the
// window, and the tests read the page back from its browser as plain text. Failures to find or
// read the help file are expected as text in that window, not as exceptions. The window can
// disappear with its owner, so the tests ask the engine for it again rather than rely on an old
// pointer.
const QString kShipped = QStringLiteral(ZELVANO_HELP_FILE);

// Needs a request made beforehand, since it reads through the window pointer without a check.
QString shown(const HelpWindowEngine& engine) { return engine.window()->browser()->toPlainText(); }

// The lambda keeps its own copy of the list, because the engine outlives this call and its
// parameter.
HelpWindowEngine engineFor(const QStringList& dirs) {
    return HelpWindowEngine(QStringLiteral("Zelvano.hlp"), [dirs] { return dirs; });
}

}  // namespace

TEST(HelpWindow, ShowsEveryTopicTheProgramOpensAndTheContents) {
    HelpWindowEngine engine(QStringLiteral("Zelvano.hlp"), [] { return QStringList{QFileInfo(kShipped).path()}; });
    const std::pair<int, QString> topics[] = {
        {10, QStringLiteral("Описание программы Zelvano")},  {20, QStringLiteral("Создание SMS сообщения")},
        {1000, QStringLiteral("Список сотовых операторов")}, {1010, QStringLiteral("Формат телефонных номеров")},
        {1020, QStringLiteral("Регистрация программы")},     {1070, QStringLiteral("Номер для своего шлюза")}};
    for (const auto& [context, title] : topics) {
        engine.ShowTopic(context);
        ASSERT_NE(engine.window(), nullptr);
        EXPECT_TRUE(engine.window()->isVisible());
        // A topic's page begins with its title, so the start of the text tells which topic is
        // shown.
        EXPECT_TRUE(shown(engine).startsWith(title)) << context;
    }
    EXPECT_EQ(engine.window()->windowTitle(), QStringLiteral("Справка Zelvano"));

    engine.ShowContents();
    for (const auto& [context, title] : topics) EXPECT_TRUE(shown(engine).contains(title)) << context;

    // A link leads to its topic, and Back returns.
    engine.ShowTopic(10);
    // Setting the source stands in for clicking a link. It also enters the browser's history after
    // topic 10, which is what backward returns to.
    engine.window()->browser()->setSource(QUrl(QStringLiteral("topic:1000")));
    EXPECT_TRUE(shown(engine).startsWith(QStringLiteral("Список сотовых операторов")));
    engine.window()->browser()->backward();
    EXPECT_TRUE(shown(engine).startsWith(QStringLiteral("Описание программы Zelvano")));
}

TEST(HelpWindow, SaysWhatItCannotShow) {
    TempHives dirs;
    // Never created, so the search finds nothing; the page must name both the file and this
    // directory.
    const QString empty = dirs.path() + QStringLiteral("/empty");
    HelpWindowEngine missing = engineFor({empty});
    missing.ShowContents();
    EXPECT_TRUE(shown(missing).contains(QStringLiteral("Не найден файл справки Zelvano.hlp")));
    EXPECT_TRUE(shown(missing).contains(empty));

    HelpWindowEngine shipped = engineFor({QFileInfo(kShipped).path()});
    shipped.ShowTopic(99);
    // Compared whole: nothing but this sentence may be on the page.
    EXPECT_EQ(shown(shipped), QStringLiteral("В файле справки нет раздела 99."));

    QFile broken(dirs.path() + QStringLiteral("/Zelvano.hlp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The topic is never closed, which the parser refuses.
    broken.write("<zelvano-help><topic context=\"1\" title=\"a\">");
    // Closing writes out the buffered text before the engine reads the file.
    broken.close();
    HelpWindowEngine corrupt = engineFor({dirs.path()});
    corrupt.ShowTopic(1);
    EXPECT_TRUE(shown(corrupt).contains(QStringLiteral("повреждён"))) << shown(corrupt).toStdString();
}

// Owned by the main window: a window of its own, but a child of the main window's, so
// it has no taskbar entry, is minimised with the main window and goes with it.
TEST(HelpWindow, TheMainWindowOwnsIt) {
    auto mainWindow = std::make_unique<QWidget>();
    // Shown first so that it has a native window for the transient parent check below.
    mainWindow->show();
    HelpWindowEngine engine = engineFor({QFileInfo(kShipped).path()});
    // Set before the first request, so the help window is created with its owner.
    engine.setOwner(mainWindow.get());
    engine.ShowTopic(10);
    ASSERT_NE(engine.window(), nullptr);
    EXPECT_EQ(engine.window()->parentWidget(), mainWindow.get());
    EXPECT_TRUE(engine.window()->isWindow());
    ASSERT_NE(engine.window()->windowHandle(), nullptr);
    EXPECT_EQ(engine.window()->windowHandle()->transientParent(), mainWindow->windowHandle());

    // Qt deletes children with their parent; the engine must then report null, not a dangling
    // pointer.
    mainWindow.reset();
    EXPECT_EQ(engine.window(), nullptr);
    engine.ShowContents();  // a new window, of nobody's
    ASSERT_NE(engine.window(), nullptr);
    EXPECT_EQ(engine.window()->parentWidget(), nullptr);
}

// Esc closes the help window wherever its focus is, and the next request opens it again.
TEST(HelpWindow, EscClosesIt) {
    HelpWindowEngine engine = engineFor({QFileInfo(kShipped).path()});
    engine.ShowTopic(10);
    HelpWindow* window = engine.window();
    ASSERT_NE(window, nullptr);
    // A widget gets the keyboard focus only in the active window, so the test waits for activation
    // before setting it.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The browser and a button handle keys differently, so Esc is tried from each.
    for (QWidget* focus :
         {static_cast<QWidget*>(window->browser()), static_cast<QWidget*>(window->findChild<QPushButton*>())}) {
        SCOPED_TRACE(focus->metaObject()->className());
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        engine.ShowTopic(1010);
        // The same object comes back: Esc hides the window without destroying it, which keeps the
        // pointer valid for the next round.
        ASSERT_EQ(engine.window(), window);
        EXPECT_TRUE(window->isVisible());
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
}
