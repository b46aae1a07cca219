/*
 * Runs a function on a new thread while the calling thread waits in a nested event loop, which the
 * thread's finished signal ends. An event filter on the application and an override cursor last as
 * long as the inner block, so both are gone before a caught exception is raised again for the
 * caller.
 */
#include "dispatch/OffUiThread.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <exception>
#include <memory>

namespace {

// Swallows user input and close requests, for every object, while it lives.
class InputBlock : public QObject {
public:
    InputBlock() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            // Swallowing the event is not enough: a close event starts out accepted, and the
            // window would still close.
            case QEvent::Close:
                event->ignore();
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                return true;
            default:
                return false;
        }
    }
};

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void RunOffUiThread(const std::function<void()>& work) {
    std::exception_ptr failure;
    {
        const InputBlock block;
        const BusyCursor busy;
        QEventLoop loop;
        const std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
            try {
                work();
            } catch (...) {
                // An exception that left the thread's function would end the program. The variable
                // needs no lock, since it is read only after wait has returned.
                failure = std::current_exception();
            }
        }));
        // The loop lives in the calling thread, so the quit is queued there and still ends the
        // loop when the work finishes before exec has begun.
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        thread->start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        thread->wait();  // the loop also ends when the application is told to quit
        // The input held back by the loop is delivered now, into the block.
        QCoreApplication::processEvents();
    }
    if (failure) std::rethrow_exception(failure);
}
