// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeGateway.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Accepts connections on a loopback port in a thread of its own, cuts what arrives into HTTP
// requests and answers each with the next scripted reply. A connection passes from
// incomingConnection, which chooses plain TCP or TLS, to serve, which gathers its bytes, and then
// to answer, which logs the request and writes the reply. The test's thread and the gateway's
// thread share the script and the logs under mutex_. Each addition to a log wakes changed_, on
// which requests and closedByClient wait.
QByteArray fixture(const char* name) {
    QFile file(TestTlsFile(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

QString TestTlsFile(const char* name) { return QStringLiteral(ZELVANO_TEST_TLS_DIR "/") + QLatin1String(name); }

// Lives in the gateway's thread and serves the connections there.
class FakeGateway::Server : public QTcpServer {
public:
    explicit Server(FakeGateway& owner) : owner_(owner) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) serve(socket);
        });
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        if (owner_.options_.tls == Tls::None) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        const char* name = owner_.options_.tls == Tls::Trusted      ? "server"
                           : owner_.options_.tls == Tls::NoAltNames ? "no-alt-names"
                                                                    : "untrusted";
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificateChain(QSslCertificate::fromData(fixture((QByteArray(name) + ".pem").constData())));
        socket->setPrivateKey(QSslKey(fixture((QByteArray(name) + ".key").constData()), QSsl::Ec));
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // In a tunnel the CONNECT arrives in clear text, so TLS waits until openTunnel has
        // answered it.
        if (!owner_.options_.tunnel) socket->startServerEncryption();
        // Queues the socket for nextPendingConnection; without this serve would never see a TLS
        // connection.
        addPendingConnection(socket);
    }

private:
    // A CONNECT at the start of a tunnel's connection: recorded, answered, and TLS
    // begins. True when the buffer held one.
    bool openTunnel(QTcpSocket* socket, QByteArray& buffer) {
        auto* tls = qobject_cast<QSslSocket*>(socket);
        // Once startServerEncryption has run the mode is no longer unencrypted, so later bytes go
        // to the request parser.
        if (!owner_.options_.tunnel || !tls || tls->isEncrypted() || tls->mode() != QSslSocket::UnencryptedMode)
            return false;
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // A partial head also gives true, which keeps serve from parsing it as a request; the next
        // read tries again.
        if (end < 0) return true;
        {
            QMutexLocker lock(&owner_.mutex_);
            owner_.tunnels_.append(buffer.left(end + 4));
            owner_.changed_.wakeAll();
        }
        buffer.clear();
        // Written before encryption starts, because the client expects this answer in clear text.
        tls->write("HTTP/1.1 200 Connection established\r\n\r\n");
        tls->startServerEncryption();
        return true;
    }

    void serve(QTcpSocket* socket) {
        int id;
        {
            QMutexLocker lock(&owner_.mutex_);
            // The size before the append is the new connection's index in clientClosed_: 0 for the
            // first, 1 for the second.
            id = static_cast<int>(owner_.clientClosed_.size());
            owner_.clientClosed_.append(false);
            owner_.changed_.wakeAll();
        }
        // Shared pointers, since the handlers below run long after serve has returned.
        auto buffer = std::make_shared<QByteArray>();
        auto serverClosing = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, socket, [=, this] {
            buffer->append(socket->readAll());
            if (openTunnel(socket, *buffer)) return;
            // One read may bring several requests or only part of one; a size of 0 leaves the rest
            // for the next read.
            while (const qsizetype size = completeRequest(*buffer)) {
                const QByteArray request = buffer->left(size);
                buffer->remove(0, size);
                answer(socket, id, request, serverClosing);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, [=, this] {
            // A close the gateway began itself is not counted as the client's.
            if (!*serverClosing) {
                QMutexLocker lock(&owner_.mutex_);
                owner_.clientClosed_[id] = true;
                owner_.changed_.wakeAll();
            }
            socket->deleteLater();
        });
    }

    // The length of the first whole request in the buffer, or 0.
    static qsizetype completeRequest(const QByteArray& buffer) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return 0;
        qsizetype length = 0;
        for (const QByteArray& line : buffer.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        // The head, its 4-byte blank line and the body: with end at 40 and "Content-Length: 5" the
        // size is 49. Without that header the body counts as empty.
        const qsizetype size = end + 4 + length;
        return buffer.size() >= size ? size : 0;
    }

    void answer(QTcpSocket* socket, int id, const QByteArray& request, std::shared_ptr<bool> serverClosing) {
        Reply reply;
        {
            QMutexLocker lock(&owner_.mutex_);
            // Logged before the reply is sent, so a test that has its response finds the request
            // already there.
            owner_.requests_.append({id, request});
            owner_.changed_.wakeAll();
        }
        reply = owner_.nextReply();
        if (reply.echo) reply.bytes = reply.echo(request);
        auto finish = [socket, reply, serverClosing] {
            if (!reply.close) return;
            *serverClosing = true;
            // Comes after the flag is set, as the disconnected handler reads it; bytes still
            // waiting are written before the socket closes.
            socket->disconnectFromHost();
        };
        if (reply.trickleMs <= 0) {
            socket->write(reply.bytes);
            finish();
            return;
        }
        // The socket owns the timer, so a connection that goes away ends the trickle.
        auto timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [=] {
            // The end is noticed one tick after the last byte: 3 bytes at 10 ms go out at about
            // 10, 20 and 30 ms, and finish runs at 40.
            if (*sent >= reply.bytes.size()) {
                timer->stop();
                finish();
                return;
            }
            socket->write(reply.bytes.mid((*sent)++, 1));
        });
        timer->start(reply.trickleMs);
    }

    FakeGateway& owner_;
};

FakeGateway::FakeGateway() : FakeGateway(Options{}) {}

// The server is built before mutex_ and the logs, so its constructor may only keep the reference;
// listening starts in the body, when every member exists.
FakeGateway::FakeGateway(Options options) : options_(options), server_(new Server(*this)) {
    server_->moveToThread(&thread_);
    thread_.start();
    // Blocks until the server listens on a port the system picked, so port_ is set before the
    // constructor returns.
    QMetaObject::invokeMethod(
        server_,
        [this] {
            server_->listen(QHostAddress(QHostAddress::LocalHost), 0);
            port_ = server_->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

FakeGateway::~FakeGateway() {
    // The listener closes in its own thread, which must still be running; the server is deleted
    // only after that thread has ended.
    QMetaObject::invokeMethod(
        server_, [this] { server_->close(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete server_;  // with the connections still open
}

FakeGateway::Reply FakeGateway::ok(const QByteArray& body) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body};
}

void FakeGateway::script(const QList<Reply>& replies) {
    QMutexLocker lock(&mutex_);
    // Replaces replies not yet used instead of adding to them.
    replies_ = replies;
}

FakeGateway::Reply FakeGateway::nextReply() {
    QMutexLocker lock(&mutex_);
    return replies_.isEmpty() ? ok() : replies_.takeFirst();
}

QList<FakeGateway::Request> FakeGateway::requests(int count) {
    QMutexLocker lock(&mutex_);
    const QDeadlineTimer deadline(5000);
    // One deadline covers the whole wait, however many other changes wake it. On a timeout the
    // list is shorter than count.
    while (requests_.size() < count && changed_.wait(&mutex_, deadline)) {
    }
    return requests_;
}

QList<QByteArray> FakeGateway::tunnels() {
    QMutexLocker lock(&mutex_);
    return tunnels_;
}

int FakeGateway::connectionCount() {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(clientClosed_.size());
}

bool FakeGateway::closedByClient(int connection, int waitMs) {
    QMutexLocker lock(&mutex_);
    const QDeadlineTimer deadline(waitMs);
    // The connection may not be accepted yet, so its index is checked before each look at the
    // flag.
    while (!(connection < clientClosed_.size() && clientClosed_[connection]) && changed_.wait(&mutex_, deadline)) {
    }
    return connection < clientClosed_.size() && clientClosed_[connection];
}
