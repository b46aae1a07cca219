// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackTlsServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <memory>
#include <stdexcept>

namespace {

// Runs a small HTTPS server on its own thread, with a certificate and key read from fixtures. Each
// connection gathers bytes until a whole request is there, then sends a fixed JSON reply and
// closes. In tunnel mode a plain-text header block comes first and gets a 200 before TLS starts on
// the same socket. Listening and closing are handed to the server's thread with blocking calls.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(ZELVANO_TEST_TLS_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing TLS fixture");
    return file.readAll();
}

constexpr char kReply[] =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\nConnection: close\r\n\r\n"
    "{\"status\":\"OK\"}";

// The length of the whole request at the start of the buffer, or 0 while it is not all there.
qsizetype wholeRequest(const QByteArray& buffer) {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return 0;
    qsizetype length = 0;
    const qsizetype at = buffer.toLower().indexOf("content-length:");
    if (at >= 0 && at < end) length = buffer.mid(at + 15, buffer.indexOf('\r', at) - at - 15).trimmed().toLongLong();
    // A header end at 80 and a length of 30 need 114 bytes; with fewer the result is 0 and the
    // caller waits for more.
    return buffer.size() >= end + 4 + length ? end + 4 + length : 0;
}

class Server : public QTcpServer {
public:
    explicit Server(bool tunnel)
        : tunnel_(tunnel),
          chain_(QSslCertificate::fromData(fixture("server.pem"))),
          key_(fixture("server.key"), QSsl::Ec) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificateChain(chain_);
        socket->setPrivateKey(key_);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // Shared with the lambda, so the gathered bytes survive from one readyRead to the next.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (socket->mode() == QSslSocket::UnencryptedMode) {
                if (!buffer->contains("\r\n\r\n")) return;
                // Without this the HTTPS request would be appended to the tunnel request, and
                // wholeRequest would measure the wrong one.
                buffer->clear();
                socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
                socket->startServerEncryption();
            } else if (wholeRequest(*buffer) > 0) {
                socket->write(kReply);
                socket->disconnectFromHost();
            }
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QSslSocket::errorOccurred, socket, [socket] { socket->abort(); });
        if (!tunnel_) socket->startServerEncryption();
    }

private:
    const bool tunnel_;
    const QList<QSslCertificate> chain_;
    const QSslKey key_;
};

}  // namespace

LoopbackTlsServer::LoopbackTlsServer(bool tunnel, std::uint16_t port) : server_(new Server(tunnel)) {
    server_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        server_,
        [this, port] {
            server_->listen(QHostAddress(QHostAddress::LocalHost), port);
            // Port 0 lets the system choose; serverPort() is 0 if listening failed, which the
            // constructor checks below.
            port_ = server_->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (port_ == 0) throw std::runtime_error("cannot listen on 127.0.0.1");
}

LoopbackTlsServer::~LoopbackTlsServer() {
    QMetaObject::invokeMethod(
        server_, [this] { server_->close(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    // The thread has ended by now, so no event can still be running on the server; sockets left
    // over go with it as its children.
    delete server_;
}
