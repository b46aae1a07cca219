#include "dispatch/HttpClient.h"

#include "dispatch/HttpReplyReader.h"
#include "dispatch/HttpUrl.h"
#include "dispatch/NetworkAddress.h"
#include "dispatch/TcpTransport.h"
#include "platform/ZelvanoError.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace {

QString duration(int ms) {
    return ms % 1000 == 0 ? QStringLiteral("%1 с").arg(ms / 1000) : QStringLiteral("%1 мс").arg(ms);
}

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

// Hands the connection back for use from any thread however the request ends.
struct ReleaseThreadAtExit {
    HttpTransport& transport;
    ~ReleaseThreadAtExit() { transport.releaseThread(); }
};

}  // namespace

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

void HttpClient::exchange(const QString& url, const QStringList* body, QByteArray& response) {
    ReleaseThreadAtExit release{*transport_};
    response.clear();
    const HttpUrl parsed = ParseHttpUrl(url);
    const bool viaProxy = !Request.ProxyServer.isEmpty();
    // Framed before anything happens on the wire: text that cannot be sent fails here.
    const QString target =
        viaProxy ? parsed.scheme + QStringLiteral("://") + parsed.host + parsed.target : parsed.target;
    const QByteArray request = FrameHttpRequest(Request, target, parsed.host, body, viaProxy);

    Endpoint endpoint{parsed.host, parsed.port != 0 ? parsed.port : 80};
    if (viaProxy) {
        if (Request.ProxyPort < 1 || Request.ProxyPort > 65535)
            throw ZelvanoError(QStringLiteral("Неверный порт прокси-сервера: %1").arg(Request.ProxyPort));
        endpoint = {Request.ProxyServer, Request.ProxyPort};
    }

    // A POST always starts on a new connection; a GET may go on over a connection an
    // earlier GET left open to the same place, when the URL names its port.
    const bool reuse = body == nullptr && transport_->isOpen() && open_ == endpoint && (viaProxy || parsed.port != 0);
    RequestClock clock(timeouts.requestMs);
    if (!reuse) {
        closeConnection();
        const int wait = clock.waitFor(timeouts.connectMs);
        if (transport_->connectToHost(endpoint.host, static_cast<std::uint16_t>(endpoint.port), wait) ==
            HttpTransport::Wait::TimedOut)
            throw clock.timedOut(QStringLiteral("Не удалось соединиться с %1 за %2")
                                     .arg(EndpointText(endpoint.host, endpoint.port), duration(timeouts.connectMs)));
        open_ = endpoint;
    }

    const auto silent = [&] {
        return clock.timedOut(QStringLiteral("Сервер %1 не отвечает дольше %2")
                                  .arg(EndpointText(endpoint.host, endpoint.port), duration(timeouts.readMs)));
    };
    if (transport_->write(request, clock.waitFor(timeouts.readMs)) == HttpTransport::Wait::TimedOut) throw silent();

    HttpReplyReader reader;
    QByteArray incoming;
    while (!reader.isComplete()) {
        incoming.clear();
        if (transport_->read(incoming, clock.waitFor(timeouts.readMs)) == HttpTransport::Wait::TimedOut) throw silent();
        if (incoming.isEmpty()) {
            closeConnection();
            reader.closedByServer();
        } else {
            reader.feed(incoming);
        }
    }

    const HttpReply& reply = reader.reply();
    response = reply.body;
    CheckReplySucceeded(reply);
    if (body != nullptr || reply.version10 ||
        reply.connection.trimmed().compare(QLatin1String("close"), Qt::CaseInsensitive) == 0)
        closeConnection();
}
