// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/HelpEngine.h"
#include "platform/HelpFile.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

// Shows the pages of a help file: "help:contents", "topic:<context>" and "help:message" (what
// the engine has to say when it cannot show what was asked). Links between topics
// navigate with Back and Forward.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    void setHelpFile(HelpFile file);
    void setMessage(const QString& text) { message_ = text; }
    void go(const QUrl& page);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    HelpFile file_;
    QString message_;
};

// The help window: a browser with Contents, Back and Forward; Esc closes it. A window
// of its own that the main window owns, when there is one: it has no taskbar entry,
// stays above the main window and is minimised and closed with it. A dialog modal to
// the main window holds it too, as it holds the main window.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* owner = nullptr);
    HelpBrowser* browser() const { return browser_; }

private:
    HelpBrowser* browser_;
};

// The program's help engine: finds the help file by its bare name in the given
// directories at every request, and shows the page in the help window.
class HelpWindowEngine : public HelpEngine {
public:
    explicit HelpWindowEngine(QString fileName, std::function<QStringList()> directories = HelpSearchDirectories);
    ~HelpWindowEngine() override;

    void ShowContents() override;
    void ShowTopic(int context) override;

    // The window that owns the help window from now on; it may be destroyed first.
    void setOwner(QWidget* owner);

    // Null until the first request, and once the owner has gone.
    HelpWindow* window() const { return window_; }

private:
    void show(const QUrl& page);

    QString fileName_;
    std::function<QStringList()> directories_;
    QPointer<QWidget> owner_;
    // The owner deletes it with itself; without one the engine does.
    QPointer<HelpWindow> window_;
};
