// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/HttpClient.h"
#include "net/TcpTransport.h"

#include <QList>

#include <memory>

// An HttpClient whose every connection goes to a port on 127.0.0.1, whatever host
// and port it asks for; `dialed` records what it asked for. A test may stand in for the
// system's certificate store.
struct LoopbackClient {
    explicit LoopbackClient(std::uint16_t port, TcpTransport::SystemStoreCheck systemStore = {})
        : dialed(std::make_shared<QList<TcpTransport::Endpoint>>()),
          client(std::make_unique<TcpTransport>(
              [port, d = dialed](const TcpTransport::Endpoint& asked) {
                  d->append(asked);
                  return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), port};
              },
              std::move(systemStore))) {}

    std::shared_ptr<QList<TcpTransport::Endpoint>> dialed;
    HttpClient client;
};
