// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ZelvanoError.h"

#include <QMutex>
#include <QtGlobal>

#include <atomic>

// How a send stopped by the user fails.
class SendCancelledError : public ZelvanoError {
public:
    SendCancelledError() : ZelvanoError(QStringLiteral("Отправка прервана")) {}
};

// The user's wish to stop a send under way, shared by the window that hears it and the
// worker whose connection must end. A blocking socket wait cannot be woken from another
// thread through Qt, so the connection in use is shut down at the system's level: the
// wait ends at once, whatever it waits for (a connect, a write, a reply, a handshake),
// and the transport then raises SendCancelledError.
class SendCancel {
public:
    SendCancel() = default;
    ~SendCancel();
    SendCancel(const SendCancel&) = delete;
    SendCancel& operator=(const SendCancel&) = delete;

    // From any thread; ends the connection in use, if any, and every later wait.
    void cancel();
    bool cancelled() const { return cancelled_.load(); }

    // The socket the worker waits on from now on, or none (-1): set it before the
    // socket's first wait, and clear it before the socket is closed, since the cancel
    // holds a descriptor of its own that keeps the socket open.
    void watch(qintptr descriptor);

private:
    std::atomic<bool> cancelled_ = false;
    QMutex mutex_;
    qintptr descriptor_ = -1;
};
