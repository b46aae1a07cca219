// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/BuiltInSignatures.h"
#include "composer/SignatureFile.h"
#include "frame/Main.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "support/FakePlatform.h"
#include "support/TempHives.h"
#include "widgets/StatusBar.h"

#include <QApplication>
#include <QFile>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// The object of this name and type under root: a control of the window or of one of
// its pages, found as an accessibility tool finds it. A test that asks for one that
// is not there fails at once.
template <typename T = QWidget>
T* ControlOf(const QObject& root, const QString& name) {
    T* found = root.findChild<T*>(name);
    if (!found)
        throw std::runtime_error("no " + std::string(T::staticMetaObject.className()) + " " + name.toStdString());
    return found;
}

// The program's window started as the program starts it, with temporary hives and
// install directory and the platform doubles. A test may prepare the registry or the
// install directory first, then start() and drive the window as a user would.
class MainWindowTest : public ::testing::Test {
protected:
    TFrmMain& start() {
        if (installed) install();
        window = std::make_unique<TFrmMain>(platform.services());
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        idle();
        return *window;
    }

    // The control of this name on the window or a page it has built.
    template <typename T = QWidget>
    T* control(const QString& name) const {
        return ControlOf<T>(*window, name);
    }

    // Lets the event queue empty, so that the action updates run.
    static void idle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // The tree's node with this text, searched depth first; null if none.
    QTreeWidgetItem* node(const QString& text) const {
        const auto found = control<QTreeWidget>("TreeView")->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Clicks the node, as a user selects it.
    void select(const QString& text) {
        QTreeWidgetItem* item = node(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        control<QTreeWidget>("TreeView")->scrollToItem(item);
        const QRect r = control<QTreeWidget>("TreeView")->visualItemRect(item);
        QTest::mouseClick(control<QTreeWidget>("TreeView")->viewport(), Qt::LeftButton, {}, r.center());
        idle();
    }

    // The texts of the status bar's panels.
    QStringList panelTexts() const {
        QStringList texts;
        for (int i = 0; i < window->statusBar().panelCount(); ++i) texts.append(window->statusBar().panelText(i));
        return texts;
    }

    // What the installer leaves, where the test has not put something there itself:
    // InstallDir naming hives.installDir(), and there Data\Signatures.txt with the
    // built-in phrases. start() makes it unless the test sets `installed` false.
    void install() const {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kSettingsKey, true));
        if (!reg.valueExists(kInstallDirValue)) reg.writeString(kInstallDirValue, hives.installDir());
        QFile signatures(hives.installDir() + QStringLiteral("/Data/Signatures.txt"));
        if (signatures.exists()) return;
        ASSERT_TRUE(signatures.open(QIODevice::WriteOnly));
        signatures.write(JoinSignatureText(BuiltInSignatures()));
    }

    bool installed = true;
    TempHives hives;
    FakePlatform platform;
    std::unique_ptr<TFrmMain> window;
};
