#pragma once

#include "Main.h"
#include "support/FakePlatform.h"
#include "support/TempHives.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>

// The program's window started as the program starts it, with temporary hives and
// install directory and the platform doubles. A test may prepare the registry or the
// install directory first, then start() and drive the window as a user would.
class MainWindowTest : public ::testing::Test {
protected:
    TFrmMain& start() {
        window = std::make_unique<TFrmMain>(platform.services());
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        idle();
        return *window;
    }

    // Lets the event queue empty, so that the action updates run.
    static void idle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // The tree's node with this text, searched depth first; null if none.
    QTreeWidgetItem* node(const QString& text) const {
        const auto found = window->TreeView->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Clicks the node, as a user selects it.
    void select(const QString& text) {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        window->TreeView->scrollToItem(item);
        const QRect r = window->TreeView->visualItemRect(item);
        QTest::mouseClick(window->TreeView->viewport(), Qt::LeftButton, {}, r.center());
        idle();
    }

    // The texts of the status bar's panels.
    QStringList panelTexts() const {
        QStringList texts;
        for (int i = 0; i < window->StatusBar->panelCount(); ++i) texts.append(window->StatusBar->panelText(i));
        return texts;
    }

    TempHives hives;
    FakePlatform platform;
    std::unique_ptr<TFrmMain> window;
};
