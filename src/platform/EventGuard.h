#pragma once

#include "platform/Dialogs.h"

#include <QString>

#include <concepts>
#include <exception>
#include <functional>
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
