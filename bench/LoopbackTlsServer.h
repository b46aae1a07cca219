// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThread>

#include <cstdint>

class QTcpServer;

// An HTTPS gateway for the benchmarks, on 127.0.0.1, with the test certificate
// (tests/support/tls/server.pem, signed by test-ca.pem): it reads each request up to
// the end of its Content-Length body, answers "200 OK" with {"status":"OK"} and closes.
// In tunnel mode it first takes a proxy's CONNECT, as a proxy would, and serves the
// tunnel itself. It runs on a thread of its own with its event loop.
class LoopbackTlsServer {
public:
    explicit LoopbackTlsServer(bool tunnel, std::uint16_t port = 0);
    ~LoopbackTlsServer();
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    std::uint16_t port() const { return port_; }

private:
    QThread thread_;
    QTcpServer* server_ = nullptr;
    std::uint16_t port_ = 0;
};
