// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <cstdint>
#include <functional>

// The folder of the TLS fixtures.
QString TestTlsFile(const char* name);

// A gateway on 127.0.0.1 for tests: records the bytes of every request it receives
// and answers each with the next scripted reply. It runs its own thread, since the
// HTTP client under test blocks the thread that calls it.
// It may speak HTTPS (with the test certificates of tests/support/tls), and may
// stand in for a proxy too: it answers a CONNECT with 200 and then serves the tunnel
// itself, recording the CONNECT request.
class FakeGateway {
public:
    enum class Tls {
        None,
        Trusted,     // server.pem, signed by test-ca.pem
        Untrusted,   // untrusted.pem, self-signed
        NoAltNames,  // no-alt-names.pem, signed by test-ca.pem, naming its hosts in CN only
    };
    struct Options {
        Tls tls = Tls::None;
        bool tunnel = false;  // TLS after a CONNECT
    };

    struct Reply {
        QByteArray bytes;
        // Close after the reply, or keep the connection open (for keep-alive, and for a
        // server that stalls: a reply with no or partial bytes that is kept open).
        bool close = true;
        // Send one byte every so many milliseconds instead of all at once.
        int trickleMs = 0;
        // When set, the bytes are made from the request answered: a gateway that echoes it.
        std::function<QByteArray(const QByteArray& request)> echo = nullptr;
    };
    struct Request {
        int connection;  // 0 for the first connection accepted, and so on
        QByteArray bytes;
    };

    FakeGateway();
    explicit FakeGateway(Options options);
    ~FakeGateway();
    FakeGateway(const FakeGateway&) = delete;
    FakeGateway& operator=(const FakeGateway&) = delete;

    std::uint16_t port() const { return port_; }

    // Replies for the next requests, in order. When none is left the gateway answers
    // "HTTP/1.1 200 OK" with a short body and closes.
    void script(const QList<Reply>& replies);

    // The requests received so far, after waiting up to 5 s for at least `count`.
    QList<Request> requests(int count = 1);
    int connectionCount();
    // The CONNECT requests received so far, whole.
    QList<QByteArray> tunnels();
    // Whether the client closed the connection, after waiting up to `waitMs` for it.
    bool closedByClient(int connection, int waitMs = 5000);

    static Reply ok(const QByteArray& body = "OK");

private:
    class Server;
    friend class Server;

    Reply nextReply();

    const Options options_;
    QThread thread_;
    Server* server_ = nullptr;
    std::uint16_t port_ = 0;

    QMutex mutex_;
    QWaitCondition changed_;
    QList<Reply> replies_;
    QList<Request> requests_;
    QList<QByteArray> tunnels_;
    QList<bool> clientClosed_;
};
