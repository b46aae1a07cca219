// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

#include <QObject>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The window-wide error box and the guard every event handler runs under: a failure
// that escapes a handler is shown in the error box and the program carries on. No
// exception may cross the Qt event loop, so every slot connected to a signal, every
// action handler and every overridden event goes through EventGuard.

// The error box's text for a failure message: a "." is appended when the last
// character sorts above "." in Windows-1251 byte order ("Cannot open file x" gets
// one, "Invalid data type for 'x'" does not).
QString ErrorBoxText(const QString& message);

class EventGuard {
public:
    explicit EventGuard(Dialogs& dialogs) : dialogs_(&dialogs) {}

    // Runs the handler; a failure it raises goes to the error box.
    template <typename Handler>
    void operator()(Handler&& handler) const noexcept {
        try {
            std::forward<Handler>(handler)();
        } catch (const std::exception& failure) {
            report(failure);
        }
    }

    // Shows a failure that a handler caught itself in order to carry on.
    void report(const std::exception& failure) const noexcept;

private:
    Dialogs* dialogs_;
};

// A slot that runs its handler under the guard. It accepts exactly the leading signal
// arguments the handler takes, so Qt passes it only those.
template <typename Handler>
struct GuardedSlot {
    EventGuard guard;
    Handler handler;

    template <typename... Args>
    requires std::invocable<Handler&, Args...>
    void operator()(Args&&... args) {
        guard([&] { std::invoke(handler, std::forward<Args>(args)...); });
    }
};

// Connects signals to handlers of one receiver, a page or the window, each handler run
// under the guard. The receiver connects its controls in its constructor:
//   const GuardedHandlers on(this, guard);
//   on(ui_->sbAddNumber, &QToolButton::clicked, &AddressBookPage::sbAddNumberClick);
// A handler is a member function of the receiver or a callable, and takes the leading
// signal arguments it wants. A connection ends with the receiver.
template <typename Receiver>
class GuardedHandlers {
public:
    GuardedHandlers(Receiver* receiver, EventGuard guard) : receiver_(receiver), guard_(guard) {}

    template <typename Sender, typename Signal, typename Handler>
    QMetaObject::Connection operator()(const Sender* sender, Signal signal, Handler handler) const {
        auto slot = bound(std::move(handler));
        return QObject::connect(sender, signal, receiver_, GuardedSlot<decltype(slot)>{guard_, std::move(slot)});
    }

private:
    template <typename Handler>
    auto bound(Handler handler) const {
        if constexpr (std::is_member_function_pointer_v<Handler>)
            return [ receiver = receiver_, handler ]<typename... Args>(
                Args && ... args) requires std::invocable<Handler, Receiver*, Args...> {
                std::invoke(handler, receiver, std::forward<Args>(args)...);
            };
        else
            return handler;
    }

    Receiver* receiver_;
    EventGuard guard_;
};
