// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/HttpClient.h"

#include "net/HttpReplyReader.h"
#include "net/HttpUrl.h"
#include "net/NetworkAddress.h"
#include "net/SendCancel.h"
#include "net/SendUncertainError.h"
#include "net/TcpTransport.h"
#include "net/UnreachedGatewayError.h"
#include "platform/ZelvanoError.h"

#include <QDeadlineTimer>
#include <QScopeGuard>

#include <algorithm>

namespace {

QString duration(int ms) {
    return ms % 1000 == 0 ? QStringLiteral("%1 с").arg(ms / 1000) : QStringLiteral("%1 мс").arg(ms);
}

// Runs a step that comes before the first byte of the request is written: whatever
// makes it fail, the request surely never reached the server. A stop the user asked
// for stays what it is.
template <typename Step>
void beforeRequest(Step step) {
    try {
        step();
    } catch (const SendCancelledError&) {
        throw;
    } catch (const UnreachedGatewayError&) {
        throw;
    } catch (const ZelvanoError& e) {
        throw UnreachedGatewayError(e.message());
    }
}

// Hands the connection back for use from any thread however the request ends.
struct ReleaseThreadAtExit {
    HttpTransport& transport;
    ~ReleaseThreadAtExit() { transport.releaseThread(); }
};

}  // namespace

// The whole request's time limit, and the waits cut to fit into it.
class RequestClock {
public:
    explicit RequestClock(int limitMs) : limitMs_(limitMs), deadline_(limitMs) {}

    // How long the next wait may take with its own limit, at least 1 ms; a request
    // already out of time fails here.
    int waitFor(int ownLimitMs) {
        const qint64 left = deadline_.remainingTime();
        if (left <= 0) throw overall();
        cutByRequest_ = left < ownLimitMs;
        return static_cast<int>(std::max<qint64>(1, std::min<qint64>(left, ownLimitMs)));
    }
    // The failure for a wait that ran out: the request's limit when that is what cut it.
    ZelvanoError timedOut(const QString& ownReason) const {
        return cutByRequest_ ? overall() : ZelvanoError(ownReason);
    }

private:
    ZelvanoError overall() const {
        return ZelvanoError(QStringLiteral("Запрос не завершился за %1").arg(duration(limitMs_)));
    }

    int limitMs_;
    QDeadlineTimer deadline_;
    bool cutByRequest_ = false;
};

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport)
    : transport_(transport ? std::move(transport) : std::make_unique<TcpTransport>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::Post(const QString& url, const QStringList& body, QByteArray& response) {
    exchange(url, &body, response);
}

void HttpClient::Get(const QString& url, QByteArray& response) { exchange(url, nullptr, response); }

bool HttpClient::hasOpenConnection() const { return transport_->isOpen(); }

void HttpClient::closeConnection() {
    transport_->close();
    open_ = {};
}

QByteArray HttpClient::Frame(const QString& url, const QStringList* body) const {
    const HttpUrl parsed = ParseHttpUrl(url);
    const bool viaProxy = !Request.ProxyServer.isEmpty();
    const QString target =
        viaProxy ? parsed.scheme + QStringLiteral("://") + parsed.host + parsed.target : parsed.target;
    return FrameHttpRequest(Request, target, parsed.host, body, viaProxy);
}

HttpClient::Endpoint HttpClient::proxyEndpoint() const {
    if (Request.ProxyPort < 1 || Request.ProxyPort > 65535)
        throw ZelvanoError(QStringLiteral("Неверный порт прокси-сервера: %1").arg(Request.ProxyPort));
    return {Request.ProxyServer, Request.ProxyPort};
}

void HttpClient::connect(const Endpoint& endpoint, HttpTransport::Channel channel, RequestClock& clock) {
    closeConnection();
    const int wait = clock.waitFor(timeouts.connectMs);
    if (transport_->connectToHost(endpoint.host, static_cast<std::uint16_t>(endpoint.port), channel, wait) ==
        HttpTransport::Wait::TimedOut)
        throw clock.timedOut(QStringLiteral("Не удалось соединиться с %1 за %2")
                                 .arg(EndpointText(endpoint.host, endpoint.port))
                                 .arg(duration(timeouts.connectMs)));
    open_ = endpoint;
}

ZelvanoError HttpClient::silent(const RequestClock& clock) const {
    return clock.timedOut(QStringLiteral("Сервер %1 не отвечает дольше %2")
                              .arg(EndpointText(open_.host, open_.port))
                              .arg(duration(timeouts.readMs)));
}

HttpReply HttpClient::transact(const QByteArray& request, HttpReplyReader::Framing framing, RequestClock& clock) {
    int writeWait = 0;
    // A request already out of time sends nothing.
    beforeRequest([&] { writeWait = clock.waitFor(timeouts.readMs); });
    // From the first byte written on, the gateway may act on the request: whatever
    // then keeps its reply from being read whole leaves the outcome unknown.
    try {
        if (transport_->write(request, writeWait) == HttpTransport::Wait::TimedOut) throw silent(clock);

        HttpReplyReader reader(framing);
        QByteArray incoming;
        while (!reader.isComplete()) {
            incoming.clear();
            if (transport_->read(incoming, clock.waitFor(timeouts.readMs)) == HttpTransport::Wait::TimedOut)
                throw silent(clock);
            if (incoming.isEmpty()) {
                closeConnection();
                reader.closedByServer();
            } else {
                reader.feed(incoming);
            }
        }
        return reader.reply();
    } catch (const ServerTextError& e) {
        throw SendUncertainError(e);
    } catch (const ZelvanoError& e) {
        throw SendUncertainError(e.message());
    }
}

void HttpClient::exchange(const QString& url, const QStringList* body, QByteArray& response) {
    ReleaseThreadAtExit release{*transport_};
    response.clear();
    const HttpUrl parsed = ParseHttpUrl(url);
    const bool viaProxy = !Request.ProxyServer.isEmpty();
    // Framed before anything happens on the wire: text that cannot be sent fails here.
    const QByteArray request = Frame(url, body);
    const Endpoint endpoint = viaProxy ? proxyEndpoint() : Endpoint{parsed.host, parsed.port != 0 ? parsed.port : 80};

    // A POST always starts on a new connection; a GET may go on over a connection an
    // earlier GET left open to the same place, when the URL names its port.
    const bool reuse = body == nullptr && transport_->isOpen() && open_ == endpoint && (viaProxy || parsed.port != 0);
    RequestClock clock(timeouts.requestMs);
    if (!reuse) beforeRequest([&] { connect(endpoint, HttpTransport::Channel::Plain, clock); });

    const HttpReply reply = transact(request, HttpReplyReader::Framing::Tolerant, clock);
    response = reply.body;
    CheckReplySucceeded(reply);
    if (body != nullptr || reply.version10 ||
        reply.connection.trimmed().compare(QLatin1String("close"), Qt::CaseInsensitive) == 0)
        closeConnection();
}

void HttpClient::tunnel(const ApiRequest& request, RequestClock& clock) {
    const QByteArray authority = EndpointText(request.host, request.effectivePort()).toUtf8();
    if (transport_->write("CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n",
                          clock.waitFor(timeouts.readMs)) == HttpTransport::Wait::TimedOut)
        throw silent(clock);
    QByteArray head;
    while (!head.contains("\r\n\r\n")) {
        if (head.size() > kReplyHeaderLimit)
            throw ZelvanoError(QStringLiteral("Прокси-сервер %1 прислал слишком длинный ответ на CONNECT")
                                   .arg(EndpointText(open_.host, open_.port)));
        const qsizetype before = head.size();
        if (transport_->read(head, clock.waitFor(timeouts.readMs)) == HttpTransport::Wait::TimedOut)
            throw silent(clock);
        if (head.size() == before)
            throw ZelvanoError(QStringLiteral("Прокси-сервер %1 закрыл соединение, не открыв туннель к %2")
                                   .arg(EndpointText(open_.host, open_.port))
                                   .arg(QString::fromUtf8(authority)));
    }
    const QByteArray statusLine = head.left(head.indexOf('\n')).trimmed();
    const QList<QByteArray> words = statusLine.split(' ');
    const int status = words.size() > 1 ? words.at(1).toInt() : 0;
    if (status / 100 != 2)
        throw ZelvanoError(QStringLiteral("Прокси-сервер %1 не открыл туннель к %2: %3")
                               .arg(EndpointText(open_.host, open_.port))
                               .arg(QString::fromUtf8(authority), QString::fromLatin1(statusLine)));
    // The server speaks first only after TLS has begun.
    if (!head.endsWith("\r\n\r\n"))
        throw ZelvanoError(QStringLiteral("Прокси-сервер %1 прислал лишние данные после ответа на CONNECT")
                               .arg(EndpointText(open_.host, open_.port)));
}

HttpReply HttpClient::Exchange(const ApiRequest& request) {
    ReleaseThreadAtExit release{*transport_};
    const auto closeAtEnd = qScopeGuard([this] { closeConnection(); });
    const bool viaProxy = !Request.ProxyServer.isEmpty();
    const QByteArray bytes = FrameApiRequest(request, viaProxy && !request.https);
    const Endpoint endpoint = viaProxy ? proxyEndpoint() : Endpoint{request.host, request.effectivePort()};

    RequestClock clock(timeouts.requestMs);
    beforeRequest([&] {
        connect(endpoint, request.https ? HttpTransport::Channel::Tls : HttpTransport::Channel::Plain, clock);
        if (!request.https) return;
        if (viaProxy) tunnel(request, clock);
        if (transport_->startTls({request.host, request.extraTrusted}, clock.waitFor(timeouts.readMs)) ==
            HttpTransport::Wait::TimedOut)
            throw clock.timedOut(QStringLiteral("Защищённое соединение с %1 не установлено за %2")
                                     .arg(request.host)
                                     .arg(duration(timeouts.readMs)));
    });
    return transact(bytes, HttpReplyReader::Framing::Strict, clock);
}
