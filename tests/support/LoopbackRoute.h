// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/NetworkRoute.h"

#include <QList>
#include <QMutex>

#include <atomic>

// A NetworkRoute double that keeps every connection on this machine: each goes to
// 127.0.0.1 on `port` (0 until a test sets one, which no server listens on), and
// where it was asked to go is recorded.
class LoopbackRoute : public NetworkRoute {
public:
    NetworkEndpoint Route(const NetworkEndpoint& asked) override {
        QMutexLocker lock(&mutex_);
        asked_.append(asked);
        return {QStringLiteral("127.0.0.1"), port};
    }

    // Where the connections made so far were asked to go.
    QList<NetworkEndpoint> asked() {
        QMutexLocker lock(&mutex_);
        return asked_;
    }

    std::atomic<std::uint16_t> port = 0;

private:
    QMutex mutex_;
    QList<NetworkEndpoint> asked_;
};
