// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/OffUiThread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <memory>

namespace {

// The window a close request is for: it comes to the platform window of a widget's
// window first, and to the widget itself when the widget is closed directly.
QWidget* windowOf(QObject* target) {
    if (auto* widget = qobject_cast<QWidget*>(target)) return widget->isWindow() ? widget : nullptr;
    if (auto* window = qobject_cast<QWindow*>(target))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) return top;
    return nullptr;
}

// Swallows user input and close requests, for every object, while it lives; Esc and
// a window's close box are told to the stop requests first.
class InputBlock : public QObject {
public:
    explicit InputBlock(const StopRequests& stop) : stop_(stop) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
    // From now on a request to stop is swallowed like any other input.
    void disarm() { armed_ = false; }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Close:
                event->ignore();
                if (QWidget* window = windowOf(target); armed_ && window && stop_.close) stop_.close(window);
                return true;
            case QEvent::ShortcutOverride:  // comes first, and alone where Esc is a shortcut
            case QEvent::KeyPress:
                if (armed_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && stop_.escape) stop_.escape();
                return true;
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::HoverEnter:
            case QEvent::HoverMove:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::NonClientAreaMouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::InputMethod:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            default:
                return false;
        }
    }

private:
    const StopRequests& stop_;
    bool armed_ = true;
};

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void RunOffUiThread(const std::function<void()>& work, const StopRequests& stop) {
    std::exception_ptr failure;
    {
        InputBlock block(stop);
        const BusyCursor busy;
        QEventLoop loop;
        const std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        }));
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        thread->start();
        // User input is let through to the block, which hears the requests to stop.
        loop.exec();
        thread->wait();  // the loop also ends when the application is told to quit
        // What is still queued is delivered now, into the block; the work is over, so
        // nothing is left to stop.
        block.disarm();
        QCoreApplication::processEvents();
    }
    if (failure) std::rethrow_exception(failure);
}
