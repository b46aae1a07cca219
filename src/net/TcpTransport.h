// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/HttpTransport.h"
#include "net/SendCancel.h"
#include "platform/NetworkRoute.h"

#include <functional>
#include <memory>

class QTcpSocket;

// HttpTransport on a QTcpSocket in blocking mode, a QSslSocket for a connection that
// will carry TLS (verification always on, the system's certificate store and what the
// request trusts besides). The socket is made inside the call that connects, so the
// transport works from any thread and needs no running event loop; a connection left
// open between requests may be used next from another thread. Given a SendCancel, every
// wait ends when it is cancelled, and the call then raises SendCancelledError.
class TcpTransport : public HttpTransport {
public:
    using Endpoint = NetworkEndpoint;
    // Where a connection to an endpoint really goes: the window passes its platform's
    // NetworkRoute, and tests keep every connection on the loopback interface.
    using Redirect = std::function<Endpoint(const Endpoint&)>;
    // The errors of a certificate chain for a host name against the system's store;
    // QSslCertificate::verify unless a test puts its own store in.
    using SystemStoreCheck = std::function<QList<QSslError>(const QList<QSslCertificate>& chain, const QString& host)>;

    explicit TcpTransport(Redirect redirect = {}, SystemStoreCheck systemStoreCheck = {},
                          std::shared_ptr<SendCancel> cancel = nullptr);
    ~TcpTransport() override;

    Wait connectToHost(const QString& host, std::uint16_t port, Channel channel, int timeoutMs) override;
    Wait startTls(const TlsPeer& peer, int timeoutMs) override;
    bool isOpen() const override;
    Wait write(const QByteArray& bytes, int timeoutMs) override;
    Wait read(QByteArray& into, int timeoutMs) override;
    void close() override;
    void releaseThread() override;

private:
    QTcpSocket* socket();  // the open socket, taken over by the calling thread
    [[noreturn]] void failBroken();
    void stopIfCancelled() const;
    // Closes the socket, after the cancel has stopped watching it.
    void dropSocket();

    Redirect redirect_;
    SystemStoreCheck systemStoreCheck_;
    std::shared_ptr<SendCancel> cancel_;
    std::unique_ptr<QTcpSocket> socket_;
    QString peer_;  // where the connection was asked to go, for messages (EndpointText)
};
