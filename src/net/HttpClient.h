// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/ApiRequest.h"
#include "net/HttpReplyReader.h"
#include "net/HttpRequestFrame.h"
#include "net/HttpTransport.h"
#include "platform/ZelvanoError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// The time limits of one request, in milliseconds: for making the connection, for
// each wait for the server's next bytes, and for the whole request.
struct HttpTimeouts {
    int connectMs = 30'000;
    int readMs = 60'000;
    int requestMs = 120'000;
};

class RequestClock;

// The program's HTTP client. It writes exactly the header lines of its request
// record, none of its own; a POST goes out as HTTP/1.0 on a new connection, a GET as
// HTTP/1.1, possibly on a connection a GET kept open. Redirects are never followed.
// A request that does not end in a success (see CheckReplySucceeded) is a
// ZelvanoError with the reason; the reply body is read in every case. A failure before
// the first byte of the request is written (no connection, no proxy tunnel, no TLS) is
// an UnreachedGatewayError, unless the user stopped it (SendCancelledError). Once the
// request has been written, a reply that cannot be read whole (cut, lost, refused by
// its framing, or too slow) is a SendUncertainError: the server may have acted on it.
// Blocking; it may be used from any one thread at a time.
class HttpClient {
public:
    // With no transport given, a TcpTransport.
    explicit HttpClient(std::unique_ptr<HttpTransport> transport = nullptr);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestRecord Request;
    HttpTimeouts timeouts;

    // Posts the lines, each followed by CR LF, to the URL; the first kReplyBodyLimit
    // bytes of the reply body go into `response`.
    void Post(const QString& url, const QStringList& body, QByteArray& response);
    void Get(const QString& url, QByteArray& response);
    // The bytes Post (with a body) or Get (with none) would send for the URL with the
    // record as it is. Text that cannot be sent is a ZelvanoError.
    QByteArray Frame(const QString& url, const QStringList* body) const;

    // Sends a user's gateway's request on a connection of its own, through the
    // record's proxy when one is set (https by CONNECT), and returns the reply,
    // whatever its status: the gateway's own rules judge it. The reply is read as
    // RFC 9112 frames it, its body up to kStrictReplyBodyLimit. A failure to connect or
    // to verify the server is a ZelvanoError; one to read the reply, a
    // SendUncertainError.
    HttpReply Exchange(const ApiRequest& request);

    bool hasOpenConnection() const;

private:
    struct Endpoint {
        QString host;
        int port = 0;
        bool operator==(const Endpoint&) const = default;
    };

    void exchange(const QString& url, const QStringList* body, QByteArray& response);
    Endpoint proxyEndpoint() const;
    void connect(const Endpoint& endpoint, HttpTransport::Channel channel, RequestClock& clock);
    void tunnel(const ApiRequest& request, RequestClock& clock);
    // Writes the request and reads the whole reply on the open connection.
    HttpReply transact(const QByteArray& request, HttpReplyReader::Framing framing, RequestClock& clock);
    ZelvanoError silent(const RequestClock& clock) const;
    void closeConnection();

    std::unique_ptr<HttpTransport> transport_;
    Endpoint open_;  // where the open connection goes
};
