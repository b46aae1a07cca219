// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/TcpTransport.h"

#include "net/AltNamesMatch.h"
#include "net/NetworkAddress.h"
#include "net/TlsFailure.h"
#include "platform/ZelvanoError.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>

#include <algorithm>

namespace {

// Errors that say only that no trusted authority vouches for the chain.
bool OnlyUntrustedIssuer(const QList<QSslError>& errors) {
    return std::all_of(errors.begin(), errors.end(), [](const QSslError& e) {
        switch (e.error()) {
            case QSslError::UnableToGetIssuerCertificate:
            case QSslError::UnableToGetLocalIssuerCertificate:
            case QSslError::UnableToVerifyFirstCertificate:
            case QSslError::SelfSignedCertificate:
            case QSslError::SelfSignedCertificateInChain:
            case QSslError::CertificateUntrusted:
                return true;
            default:
                return false;
        }
    });
}

// The addresses to try for a host: a literal address as it is, a name as looked up.
// `asked` is the host named in messages.
QList<QHostAddress> LookUp(const QString& host, const QString& asked) {
    QHostAddress literal;
    if (literal.setAddress(host)) return {literal};
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty()) return info.addresses();
    if (info.error() == QHostInfo::HostNotFound || info.error() == QHostInfo::NoError)
        throw ZelvanoError(QStringLiteral("Не удалось найти адрес узла %1").arg(asked));
    throw ZelvanoError(QStringLiteral("Не удалось найти адрес узла %1: %2").arg(asked, info.errorString()));
}

}  // namespace

TcpTransport::TcpTransport(Redirect redirect, SystemStoreCheck systemStoreCheck, std::shared_ptr<SendCancel> cancel)
    : redirect_(std::move(redirect)),
      systemStoreCheck_(systemStoreCheck ? std::move(systemStoreCheck)
                                         : [](const QList<QSslCertificate>& chain,
                                              const QString& host) { return QSslCertificate::verify(chain, host); }),
      cancel_(std::move(cancel)) {}

TcpTransport::~TcpTransport() { close(); }

QTcpSocket* TcpTransport::socket() {
    // A socket parked by releaseThread() has no thread; the caller's thread takes it.
    if (socket_ && socket_->thread() != QThread::currentThread()) socket_->moveToThread(QThread::currentThread());
    return socket_.get();
}

HttpTransport::Wait TcpTransport::connectToHost(const QString& host, std::uint16_t port, Channel channel,
                                                int timeoutMs) {
    close();
    stopIfCancelled();
    Endpoint target{host, port};
    if (redirect_) target = redirect_(target);
    peer_ = EndpointText(host, port);

    // The name is looked up before the socket is made, so that the connect waits on a
    // socket the cancel can reach. The addresses are tried in turn within the time.
    const QList<QHostAddress> addresses = LookUp(target.host, host);
    const QDeadlineTimer deadline(timeoutMs);
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    QString detail;
    for (const QHostAddress& address : addresses) {
        // A plain connection stays a QTcpSocket: a QSslSocket loads the TLS library.
        if (channel == Channel::Tls)
            socket_ = std::make_unique<QSslSocket>();
        else
            socket_ = std::make_unique<QTcpSocket>();
        // The client speaks to a proxy itself; no proxy of Qt's may reroute the bytes.
        socket_->setProxy(QNetworkProxy::NoProxy);
        socket_->connectToHost(address, target.port);
        if (cancel_) cancel_->watch(socket_->socketDescriptor());
        const bool connected =
            socket_->waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        stopIfCancelled();
        if (connected) {
            // A TLS socket may have had no descriptor to give before it connected.
            if (cancel_) cancel_->watch(socket_->socketDescriptor());
            return Wait::Done;
        }
        error = socket_->error();
        detail = socket_->errorString();
        dropSocket();
        if (error == QAbstractSocket::SocketTimeoutError || deadline.hasExpired()) return Wait::TimedOut;
    }
    if (error == QAbstractSocket::ConnectionRefusedError)
        throw ZelvanoError(QStringLiteral("Узел %1 отказал в соединении").arg(peer_));
    throw ZelvanoError(QStringLiteral("Не удалось соединиться с %1: %2").arg(peer_, detail));
}

HttpTransport::Wait TcpTransport::startTls(const TlsPeer& peer, int timeoutMs) {
    stopIfCancelled();
    auto* tls = qobject_cast<QSslSocket*>(socket());
    if (!tls || tls->state() != QAbstractSocket::ConnectedState)
        throw ZelvanoError(QStringLiteral("Соединение с %1 закрыто").arg(peer_));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!peer.extraTrusted.isEmpty()) {
        // Qt stops reading the system's store certificate by certificate on demand once
        // any is added, and reading it whole takes a few hundred milliseconds. So the
        // handshake trusts the added ones alone, and a chain they do not vouch for is
        // then checked against the system's store: trusted by either, it passes.
        configuration.setCaCertificates(peer.extraTrusted);
        QObject::connect(
            tls, &QSslSocket::sslErrors, tls, [this, tls, host = peer.host](const QList<QSslError>& errors) {
                if (OnlyUntrustedIssuer(errors) && systemStoreCheck_(tls->peerCertificateChain(), host).isEmpty())
                    tls->ignoreSslErrors();
            });
    }
    tls->setSslConfiguration(configuration);
    // The name the certificate must carry, whatever address the route connected to.
    tls->setPeerVerifyName(peer.host);
    tls->startClientEncryption();
    const bool encrypted = tls->waitForEncrypted(timeoutMs);
    stopIfCancelled();
    if (encrypted) {
        // Qt still takes the subject's common name when subjectAltName does not name the
        // host, an IP address too; browsers refuse that, and so does the program.
        if (AltNamesMatch(tls->peerCertificate(), peer.host)) return Wait::Done;
        close();
        throw ZelvanoError(AltNameFailureText(peer.host));
    }
    const QList<QSslError> errors = tls->sslHandshakeErrors();
    if (errors.isEmpty() && tls->error() == QAbstractSocket::SocketTimeoutError) return Wait::TimedOut;
    const QString detail = tls->errorString();
    close();
    throw ZelvanoError(TlsFailureText(peer.host, errors, detail));
}

bool TcpTransport::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

void TcpTransport::failBroken() {
    const QString detail = socket_->errorString();
    throw ZelvanoError(QStringLiteral("Соединение с %1 прервано: %2").arg(peer_, detail));
}

void TcpTransport::stopIfCancelled() const {
    if (cancel_ && cancel_->cancelled()) throw SendCancelledError();
}

HttpTransport::Wait TcpTransport::write(const QByteArray& bytes, int timeoutMs) {
    stopIfCancelled();
    QTcpSocket* s = socket();
    if (!s || s->state() != QAbstractSocket::ConnectedState)
        throw ZelvanoError(QStringLiteral("Соединение с %1 закрыто").arg(peer_));
    if (s->write(bytes) != bytes.size()) failBroken();
    while (s->bytesToWrite() > 0) {
        const bool written = s->waitForBytesWritten(timeoutMs);
        stopIfCancelled();
        if (written) continue;
        if (s->error() == QAbstractSocket::SocketTimeoutError) return Wait::TimedOut;
        failBroken();
    }
    return Wait::Done;
}

HttpTransport::Wait TcpTransport::read(QByteArray& into, int timeoutMs) {
    stopIfCancelled();
    QTcpSocket* s = socket();
    if (!s) return Wait::Done;
    if (s->bytesAvailable() == 0 && s->state() == QAbstractSocket::ConnectedState && !s->waitForReadyRead(timeoutMs)) {
        stopIfCancelled();
        switch (s->error()) {
            case QAbstractSocket::SocketTimeoutError:
                return Wait::TimedOut;
            case QAbstractSocket::RemoteHostClosedError:
                break;
            default:
                failBroken();
        }
    }
    into.append(s->readAll());
    return Wait::Done;
}

void TcpTransport::close() {
    if (socket()) dropSocket();
}

void TcpTransport::dropSocket() {
    if (cancel_) cancel_->watch(-1);
    socket_->abort();
    socket_.reset();
}

void TcpTransport::releaseThread() {
    if (socket()) socket_->moveToThread(nullptr);
}
