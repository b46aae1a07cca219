// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GatewayCases.h"

#include "dispatch/OutboxGatewayPost.h"
#include "net/TcpTransport.h"

#include <QString>

#include <cstdint>
#include <memory>

// The number of the outbox tests' recipient i: eleven digits, none a part of another's.
inline QString RecipientNumber(int i) { return QStringLiteral("7000123%1").arg(i, 4, 10, QLatin1Char('0')); }

// Posts as the program does, every connection going to the loopback gateway on port,
// waiting readMs for each of its replies.
inline OutboxPost LoopbackGatewayPost(std::uint16_t port, int readMs = 5000) {
    OutboxPostSettings settings;
    settings.product = TestProduct();
    settings.timeouts.readMs = readMs;
    settings.transport = [port](std::shared_ptr<SendCancel> cancel) {
        return std::make_unique<TcpTransport>(
            [port](const TcpTransport::Endpoint&) {
                return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), port};
            },
            TcpTransport::SystemStoreCheck{}, std::move(cancel));
    };
    return OutboxGatewayPost(std::move(settings));
}
