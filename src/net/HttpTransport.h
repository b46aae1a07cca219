// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <cstdint>

// One byte stream to a server, as the HTTP client uses it: at most one connection at
// a time. Waits are bounded by the time given in milliseconds (at least 1). A wait
// that runs out returns TimedOut and leaves the connection as it is. Everything else
// that goes wrong (a name that does not resolve, a refused or broken connection) is a
// ZelvanoError with a reason a person can read.
class HttpTransport {
public:
    enum class Wait { Done, TimedOut };
    // What the connection will carry: plain bytes, or TLS started on it once it is
    // open (after a proxy's CONNECT, if any).
    enum class Channel { Plain, Tls };
    // Who the TLS peer must prove to be, and whom to trust besides the system's
    // certificate authorities.
    struct TlsPeer {
        QString host;
        QList<QSslCertificate> extraTrusted;
    };

    virtual ~HttpTransport() = default;

    // Opens a connection; the previous one must have been closed.
    virtual Wait connectToHost(const QString& host, std::uint16_t port, Channel channel, int timeoutMs) = 0;
    // Starts TLS on the open connection of a Channel::Tls connect and verifies the
    // peer's certificate chain and host name. A failed handshake or verification is a
    // ZelvanoError naming the host and the TLS error.
    virtual Wait startTls(const TlsPeer& peer, int timeoutMs) = 0;
    virtual bool isOpen() const = 0;
    // Sends all the bytes.
    virtual Wait write(const QByteArray& bytes, int timeoutMs) = 0;
    // Appends what has arrived to `into`, waiting until something has. Done with
    // nothing appended means the server has closed the connection.
    virtual Wait read(QByteArray& into, int timeoutMs) = 0;
    virtual void close() = 0;
    // The client is done with the connection for now; the next call may come from
    // another thread.
    virtual void releaseThread() {}
};
