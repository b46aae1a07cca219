// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeGateway.h"
#include "support/LoopbackClient.h"

#include "net/GatewayBusyError.h"
#include "net/SendCancel.h"
#include "net/SendUncertainError.h"
#include "net/UnreachedGatewayError.h"
#include "platform/ZelvanoError.h"

#include <QElapsedTimer>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

namespace {

// The url names no port, so port 80 is the one expected in the dialled endpoint and in the
// messages.
const QString kUrl = QStringLiteral("http://gw.test/sms/sent.html");
const QStringList kBody = {QStringLiteral("To=7&Msg=a")};

// The failure text of a request, or empty when it succeeded.
template <typename Request>
QString failureOf(Request request) {
    // Only ZelvanoError is turned into text. Any other exception passes through and fails the test
    // that made the request.
    try {
        request();
        return {};
    } catch (const ZelvanoError& e) {
        // An empty result means success, so an error without a message needs some text or it would
        // pass for one.
        return e.message().isEmpty() ? QStringLiteral("(no text)") : e.message();
    }
}

// How a failed request is told apart: by those who may try again (the outbox).
enum class Kind { Unreached, Busy, Uncertain, Failed };

// The kinds are told apart by the type of the exception, not by its text. An error of none of the
// three types is a plain failure.
Kind KindOf(const ZelvanoError& e) {
    if (dynamic_cast<const UnreachedGatewayError*>(&e)) return Kind::Unreached;
    if (dynamic_cast<const GatewayBusyError*>(&e)) return Kind::Busy;
    if (dynamic_cast<const SendUncertainError*>(&e)) return Kind::Uncertain;
    return Kind::Failed;
}

// The false leaves the connection open after the reply, so the client has to find the end of the
// body by Content-Length. The head may bring further header lines with it, as the Connection:
// close case does.
FakeGateway::Reply keepAlive(const QByteArray& head = "HTTP/1.1 200 OK") {
    return {head + "\r\nContent-Length: 2\r\n\r\nok", false};
}

}  // namespace

// Success takes more than a 200: a Location header turns it into a failure, and so does a body
// shorter than its Content-Length. Without a length the body runs until the server closes. Chunk
// sizes are hexadecimal, so "3" and "A" bring 3 + 10 = 13 bytes.
TEST(HttpClient, TellsSuccessFromFailureOnTheWire) {
    struct Case {
        const char* name;
        QByteArray reply;
        bool succeeds;
        QByteArray body;
    };
    const Case cases[] = {
        {"200", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true, "ok"},
        {"302 to a success page", "HTTP/1.1 302 Found\r\nLocation: http://gw.test/ok\r\nContent-Length: 0\r\n\r\n",
         false, ""},
        {"200 with Location", "HTTP/1.1 200 OK\r\nLocation: /x\r\nContent-Length: 2\r\n\r\nok", false, "ok"},
        {"404 with a body", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", false, "nope"},
        {"500 read to close", "HTTP/1.0 500 Error\r\n\r\nserver error page", false, "server error page"},
        {"200 read to close", "HTTP/1.0 200 OK\r\n\r\nsent", true, "sent"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n",
         true, "abc0123456789"},
        {"short Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nonly this", false, "only this"},
        {"no integer status", "HTTP/1.1 OK\r\n\r\n", false, ""},
    };
    // The gateway and the client are made anew for every reply, so no connection or recorded
    // request carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGateway gateway;
        gateway.script({{c.reply}});
        LoopbackClient loopback(gateway.port());
        QByteArray response;
        const QString failure = failureOf([&] { loopback.client.Post(kUrl, kBody, response); });
        EXPECT_EQ(failure.isEmpty(), c.succeeds) << failure.toStdString();
        if (c.succeeds) {
            EXPECT_EQ(response, c.body);
        }
        // One request whatever the outcome: a failed post is not repeated and the redirect is not
        // followed, since either could send the message twice.
        EXPECT_EQ(gateway.requests().size(), 1);
    }
}

// A post that fails before its request is written surely sent nothing; once it is
// written, a reply that cannot be read whole leaves the outcome unknown, while a whole
// reply that refuses is a failure.
TEST(HttpClient, TellsAnUnknownOutcomeFromAFailure) {
    // retryAfter matters just for the replies that count as busy. It stays empty when the server's
    // value is not a number, as with "soon".
    struct Case {
        const char* what;
        std::optional<FakeGateway::Reply> reply;  // none: the connection is refused
        Kind kind;
        const char* reasonPart;
        std::optional<int> retryAfter = std::nullopt;
    };
    // The dividing line is whether a whole reply was read. A complete 500 is a definite refusal,
    // while 3 bytes out of 9, silence, or two lengths that disagree leave it open whether the
    // message was taken.
    const Case cases[] = {
        {"a refused connection", std::nullopt, Kind::Unreached, "отказал в соединении"},
        {"a refusal", FakeGateway::Reply{"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"}, Kind::Failed, "500 Oops"},
        {"429 with Retry-After",
         FakeGateway::Reply{"HTTP/1.1 429 Too Many\r\nRetry-After: 7\r\nContent-Length: 0\r\n\r\n"}, Kind::Busy,
         "Сервер не подтвердил приём: «HTTP/1.1 429 Too Many»", 7},
        {"503 with an unreadable Retry-After",
         FakeGateway::Reply{"HTTP/1.1 503 Busy\r\nRetry-After: soon\r\nContent-Length: 0\r\n\r\n"}, Kind::Busy,
         "«HTTP/1.1 503 Busy»"},
        {"closed after the request", FakeGateway::Reply{""}, Kind::Uncertain, "ничего не ответив"},
        {"a reply cut short", FakeGateway::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"}, Kind::Uncertain,
         "получено 3 байт из 9"},
        {"no reply in time", FakeGateway::Reply{"", false}, Kind::Uncertain, "не отвечает дольше 300 мс"},
        {"lengths that differ",
         FakeGateway::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok"}, Kind::Uncertain,
         "разные длины"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held in an optional so that one case can destroy the gateway and still dial its port.
        // The port has to be read before that.
        std::optional<FakeGateway> gateway(std::in_place);
        const std::uint16_t port = gateway->port();
        if (c.reply)
            gateway->script({*c.reply});
        else
            gateway.reset();
        LoopbackClient loopback(port);
        // Keeps the silent case short; the message expected there quotes the same 300 ms.
        loopback.client.timeouts.readMs = 300;
        QByteArray response;
        // failureOf would give the text alone, and here the type of the exception is checked as
        // well.
        try {
            loopback.client.Post(kUrl, kBody, response);
            ADD_FAILURE() << "the post succeeded";
        } catch (const ZelvanoError& e) {
            EXPECT_EQ(KindOf(e), c.kind) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reasonPart))) << e.what();
            // The wait is compared as an optional: 7 for the readable header, nothing for the
            // unreadable one.
            if (const auto* busy = dynamic_cast<const GatewayBusyError*>(&e)) {
                EXPECT_EQ(busy->retryAfterSeconds(), c.retryAfter);
            }
        }
    }
}

TEST(HttpClient, ReadsAHugeReplyButKeepsOnly64KiB) {
    FakeGateway gateway;
    // 1 MiB, sixteen times what is kept. The post must still succeed, so the excess is read and
    // dropped and is not treated as an error.
    const QByteArray body(1024 * 1024, 'z');
    gateway.script({{"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body}});
    LoopbackClient loopback(gateway.port());
    QByteArray response;
    loopback.client.Post(kUrl, kBody, response);
    EXPECT_EQ(response, body.left(64 * 1024));
}

TEST(HttpClient, GivesUpOnAServerThatStalls) {
    // The server goes silent once before its first byte and once inside the body, after 3 of the 9
    // announced bytes. The read limit has to end both.
    for (const QByteArray& partial : {QByteArray(), QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc")}) {
        FakeGateway gateway;
        gateway.script({{partial, false}});
        LoopbackClient loopback(gateway.port());
        loopback.client.timeouts.readMs = 200;
        QElapsedTimer timer;
        timer.start();
        QByteArray response;
        const QString failure = failureOf([&] { loopback.client.Post(kUrl, kBody, response); });
        EXPECT_TRUE(failure.contains(QStringLiteral("не отвечает дольше 200 мс"))) << failure.toStdString();
        // The bound is far above the 200 ms limit, so a slow machine does not fail the test, yet a
        // wait that ignores the limit does.
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

TEST(HttpClient, EndsARequestThatOutlastsItsOverallLimit) {
    FakeGateway gateway;
    // Every byte comes in time for the read limit, the whole reply does not.
    gateway.script({{"HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n" + QByteArray(200, 'x'), true, 20}});
    LoopbackClient loopback(gateway.port());
    // A single read may take 1000 ms, more than the 300 ms allowed for the whole request. So the
    // read limit cannot be what ends it, and the message confirms which limit did.
    loopback.client.timeouts.readMs = 1000;
    loopback.client.timeouts.requestMs = 300;
    QByteArray response;
    const QString failure = failureOf([&] { loopback.client.Post(kUrl, kBody, response); });
    EXPECT_TRUE(failure.contains(QStringLiteral("Запрос не завершился за 300 мс"))) << failure.toStdString();
}

TEST(HttpClient, PostsOnANewConnectionAndClosesItAfterwards) {
    FakeGateway gateway;
    gateway.script({keepAlive(), keepAlive()});
    LoopbackClient loopback(gateway.port());
    QByteArray response;

    loopback.client.Get(QStringLiteral("http://gw.test/gsm.css"), response);
    EXPECT_TRUE(loopback.client.hasOpenConnection());
    // Waits 100 ms for a close that must not come: the connection stays open after the GET.
    EXPECT_FALSE(gateway.closedByClient(0, 100));

    // The post may not use the connection the GET left behind. The server might be closing that
    // one just then, and the outcome of the post would be unknown.
    loopback.client.Post(kUrl, kBody, response);
    EXPECT_TRUE(gateway.closedByClient(0));  // the GET's connection, before the POST
    EXPECT_TRUE(gateway.closedByClient(1));  // the POST's own, though the server kept it open
    EXPECT_FALSE(loopback.client.hasOpenConnection());
    // Connections are numbered from 0 in the order they were opened, so 0 and 1 prove that the two
    // requests did not share one.
    const auto requests = gateway.requests(2);
    EXPECT_EQ(requests.at(0).connection, 0);
    EXPECT_EQ(requests.at(1).connection, 1);
}

// HTTP/1.1 keeps a connection unless told otherwise, and HTTP/1.0 closes it. The Connection header
// is written with extra spaces and a capital letter on purpose, because neither may change its
// meaning.
TEST(HttpClient, KeepsAGetConnectionOnlyWhenTheServerDoes) {
    struct Case {
        const char* name;
        FakeGateway::Reply reply;
        bool staysOpen;
    };
    const Case cases[] = {
        {"HTTP/1.1", keepAlive(), true},
        {"HTTP/1.0", keepAlive("HTTP/1.0 200 OK"), false},
        {"Connection: close", keepAlive("HTTP/1.1 200 OK\r\nConnection:  Close "), false},
        {"a failed GET leaves it as it is", keepAlive("HTTP/1.1 404 Not Found"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGateway gateway;
        gateway.script({c.reply});
        LoopbackClient loopback(gateway.port());
        QByteArray response;
        // The result is ignored because the 404 case is expected to fail; what counts is the state
        // of the connection afterwards.
        failureOf([&] { loopback.client.Get(QStringLiteral("http://gw.test/gsm.css"), response); });
        EXPECT_EQ(loopback.client.hasOpenConnection(), c.staysOpen);
        // Where the connection should stay open, 100 ms without a close is enough. Where it should
        // close, up to 5 seconds are allowed, and the wait ends with the close.
        EXPECT_EQ(gateway.closedByClient(0, c.staysOpen ? 100 : 5000), !c.staysOpen);
    }
}

// Every request reaches the same fake gateway whatever port the url names, so the connection
// numbers alone show when the client reused one.
TEST(HttpClient, ReusesAKeptConnectionOnlyForTheSamePortNamedInTheUrl) {
    FakeGateway gateway;
    gateway.script({keepAlive(), keepAlive(), keepAlive(), keepAlive()});
    LoopbackClient loopback(gateway.port());
    QByteArray response;
    loopback.client.Get(QStringLiteral("http://gw.test:8080/a"), response);
    loopback.client.Get(QStringLiteral("http://gw.test:8080/b"), response);  // same connection
    loopback.client.Get(QStringLiteral("http://gw.test:8081/c"), response);  // another port
    loopback.client.Get(QStringLiteral("http://gw.test:8081/d"), response);  // same again
    // The expected numbers are 0, 0, 1, 1: the change from 8080 to 8081 opens a new connection,
    // and the next request to 8081 stays on it.
    const auto requests = gateway.requests(4);
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests.at(0).connection, 0);
    EXPECT_EQ(requests.at(1).connection, 0);
    EXPECT_EQ(requests.at(2).connection, 1);
    EXPECT_EQ(requests.at(3).connection, 1);
    // Moving to another port closes the old connection; the client does not hold one for each
    // port.
    EXPECT_TRUE(gateway.closedByClient(0));

    // Without a port in the URL every request opens its own connection.
    FakeGateway other;
    other.script({keepAlive(), keepAlive()});
    LoopbackClient direct(other.port());
    direct.client.Get(QStringLiteral("http://gw.test/a"), response);
    direct.client.Get(QStringLiteral("http://gw.test/a"), response);
    // The two urls are identical, and still the second request arrives on a connection of its own.
    EXPECT_EQ(other.requests(2).at(1).connection, 1);
}

TEST(HttpClient, ConnectsDirectlyToTheUrlsHostAndPort) {
    FakeGateway gateway;
    LoopbackClient loopback(gateway.port());
    QByteArray response;
    loopback.client.Post(kUrl, kBody, response);
    loopback.client.Post(QStringLiteral("http://gw.test:8101/sendsms.htm"), kBody, response);
    // dialed records the endpoints the client asked for, while the connections themselves go to
    // the fake gateway. That is how port 80 can be checked without a server there.
    ASSERT_EQ(loopback.dialed->size(), 2);
    EXPECT_EQ(loopback.dialed->at(0).host, QStringLiteral("gw.test"));
    EXPECT_EQ(loopback.dialed->at(0).port, 80);
    EXPECT_EQ(loopback.dialed->at(1).port, 8101);
    const auto requests = gateway.requests(2);
    // The url is split between the two lines: the target holds the path alone and the host goes
    // into its own header. Posts are sent as HTTP/1.0, which agrees with their connection not
    // being kept.
    EXPECT_TRUE(requests.at(0).bytes.startsWith("POST /sms/sent.html HTTP/1.0\r\nHost: gw.test\r\n"));
    EXPECT_TRUE(requests.at(1).bytes.startsWith("POST /sendsms.htm HTTP/1.0\r\nHost: gw.test\r\n"));
}

// A proxy has to be told which server is meant, so the target is a full address and not just a
// path. The query "?a=1" is part of it, while the fragment "#top" is left out, as fragments are
// not sent.
TEST(HttpClient, GoesThroughTheProxyWithAnAbsoluteTarget) {
    FakeGateway gateway;
    LoopbackClient loopback(gateway.port());
    loopback.client.Request.ProxyServer = QStringLiteral("127.0.0.1");
    loopback.client.Request.ProxyPort = gateway.port();
    QByteArray response;
    loopback.client.Post(QStringLiteral("http://gw.test:8101/sendsms.htm?a=1#top"), kBody, response);
    loopback.client.Get(QStringLiteral("http://gw.test/gsm.css"), response);
    ASSERT_EQ(loopback.dialed->size(), 2);
    // Both requests dial the proxy, whatever host and port their urls name.
    for (const auto& endpoint : *loopback.dialed) {
        EXPECT_EQ(endpoint.host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(endpoint.port, gateway.port());
    }
    const auto requests = gateway.requests(2);
    EXPECT_TRUE(requests.at(0).bytes.startsWith("POST http://gw.test/sendsms.htm?a=1 HTTP/1.0\r\nHost: gw.test\r\n"));
    EXPECT_TRUE(requests.at(1).bytes.startsWith("GET http://gw.test/gsm.css HTTP/1.1\r\nHost: gw.test\r\n"));
}

TEST(HttpClient, FailsWithAProxyPortOutsideTheRangeWithoutConnecting) {
    // The values lie just outside 1 to 65535 on both sides, with one negative. 65536 matters
    // because it would turn into 0 if it were cut to 16 bits before being checked.
    for (const int port : {0, -1, 65536}) {
        LoopbackClient loopback(1);
        loopback.client.Request.ProxyServer = QStringLiteral("127.0.0.1");
        loopback.client.Request.ProxyPort = port;
        QByteArray response;
        const QString failure = failureOf([&] { loopback.client.Post(kUrl, kBody, response); });
        EXPECT_TRUE(failure.contains(QStringLiteral("порт прокси-сервера"))) << port << failure.toStdString();
        // The check has to come before the connection, so no endpoint was even asked for.
        EXPECT_TRUE(loopback.dialed->isEmpty());
    }
}

// The message names where the connection was meant to go, an IPv6 address in
// brackets so that its colons do not run into the port's.
TEST(HttpClient, SaysWhenTheServerRefuses) {
    quint16 closedPort;
    {
        FakeGateway gone;
        // The gateway is destroyed at the end of this block and nothing listens on its port any
        // more, so connecting there is refused.
        closedPort = gone.port();
    }
    const struct {
        const char* proxy;
        const char* says;
    } cases[] = {
        {"", "Узел gw.test:80 отказал в соединении"},
        {"10.0.0.1", "Узел 10.0.0.1:3128 отказал в соединении"},
        {"::1", "Узел [::1]:3128 отказал в соединении"},
    };
    for (const auto& c : cases) {
        LoopbackClient loopback(closedPort);
        loopback.client.Request.ProxyServer = QString::fromLatin1(c.proxy);
        loopback.client.Request.ProxyPort = 3128;
        QByteArray response;
        const QString failure = failureOf([&] { loopback.client.Post(kUrl, kBody, response); });
        // The text is compared whole. It must name the endpoint the client meant to reach, the
        // proxy when there is one, and not the loopback port that was really dialled.
        EXPECT_EQ(failure, QString::fromUtf8(c.says));
    }
}

TEST(HttpClient, SendsNothingWhenTheRequestCannotBeWritten) {
    LoopbackClient loopback(1);
    // The last character cannot be written into the request header, so building the request fails.
    loopback.client.Request.Referer = QStringLiteral("http://gw.test/☺");
    QByteArray response;
    EXPECT_FALSE(failureOf([&] { loopback.client.Post(kUrl, kBody, response); }).isEmpty());
    // No connection was tried, which shows that the request is put together before anything is
    // dialled.
    EXPECT_TRUE(loopback.dialed->isEmpty());
}

TEST(HttpClient, WorksFromOneWorkerThreadAfterAnother) {
    FakeGateway gateway;
    gateway.script({keepAlive(), keepAlive()});
    LoopbackClient loopback(gateway.port());
    QString failures;
    // Runs one request on a new thread and waits for it to end. The threads follow one another, so
    // the client, response and failures are never used by two at once.
    auto run = [&](auto request) {
        std::unique_ptr<QThread> worker(QThread::create([&] { failures += failureOf(request); }));
        worker->start();
        worker->wait();
    };
    QByteArray response;
    // The thread that opened this connection is gone when the call returns, but the connection has
    // to outlive it.
    run([&] { loopback.client.Get(QStringLiteral("http://gw.test/gsm.css"), response); });
    EXPECT_TRUE(loopback.client.hasOpenConnection());
    // The second thread has to close the connection opened by the first before it opens its own,
    // so nothing in the client may be tied to the thread that created it.
    run([&] { loopback.client.Post(kUrl, kBody, response); });
    EXPECT_TRUE(failures.isEmpty()) << failures.toStdString();
    EXPECT_TRUE(gateway.closedByClient(0));
    EXPECT_EQ(gateway.requests(2).size(), 2);
}

namespace {

// A transport whose connection attempt always runs out of time.
class UnreachableTransport : public HttpTransport {
public:
    // Notes the limit it was given and reports at once that it ran out, so the test does not
    // really wait for it.
    Wait connectToHost(const QString&, std::uint16_t, Channel, int timeoutMs) override {
        waited = timeoutMs;
        return Wait::TimedOut;
    }
    // With the connection never made, the methods from here on have nothing to do; they exist
    // because the interface asks for them.
    Wait startTls(const TlsPeer&, int) override { return Wait::Done; }
    bool isOpen() const override { return false; }
    Wait write(const QByteArray&, int) override { return Wait::Done; }
    Wait read(QByteArray&, int) override { return Wait::Done; }
    void close() override {}

    int waited = 0;
};

}  // namespace

TEST(HttpClient, GivesUpConnectingAfterTheConnectLimit) {
    auto transport = std::make_unique<UnreachableTransport>();
    // The client takes ownership on the next line, so the reference is taken first. It stays valid
    // as long as client lives.
    UnreachableTransport& seen = *transport;
    HttpClient client(std::move(transport));
    QByteArray response;
    const QString failure = failureOf([&] { client.Post(kUrl, kBody, response); });
    // No limit was set, so this is the default: 30,000 ms, which the message gives as 30 seconds.
    EXPECT_EQ(seen.waited, 30'000);
    EXPECT_TRUE(failure.contains(QStringLiteral("Не удалось соединиться с gw.test:80 за 30 с")))
        << failure.toStdString();
    // The first request was checked by its text; this one is checked by its type, which is what
    // tells a caller that nothing was sent.
    HttpClient again(std::make_unique<UnreachableTransport>());
    EXPECT_THROW(again.Post(kUrl, kBody, response), UnreachedGatewayError);

    auto viaProxy = std::make_unique<UnreachableTransport>();
    HttpClient proxied(std::move(viaProxy));
    proxied.Request.ProxyServer = QStringLiteral("::1");
    proxied.Request.ProxyPort = 1;
    // With a proxy the message names the proxy's address and port, the IPv6 address in brackets
    // here too.
    EXPECT_TRUE(failureOf([&] {
                    proxied.Post(kUrl, kBody, response);
                }).contains(QStringLiteral("Не удалось соединиться с [::1]:1 за 30 с")));
}

// A stop asked for before the request was written stays a stop, not a gateway that
// could not be reached: the outbox puts the row back as it was instead of counting a try.
TEST(HttpClient, AStopBeforeTheRequestStaysAStop) {
    FakeGateway gateway;
    const auto cancel = std::make_shared<SendCancel>();
    // The stop is set before the post begins, so the transport finds it already there.
    cancel->cancel();
    // This uses the real TCP transport, with its endpoint redirected to the fake gateway. A
    // request that ignored the stop would therefore arrive and be recorded. The cancel object is
    // shared between the test and the transport.
    HttpClient client(std::make_unique<TcpTransport>(
        [&gateway](const TcpTransport::Endpoint&) {
            return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), gateway.port()};
        },
        TcpTransport::SystemStoreCheck{}, cancel));
    QByteArray response;
    // The exact type matters: UnreachedGatewayError would also mean that nothing was sent, but it
    // would be counted as a try.
    EXPECT_THROW(client.Post(kUrl, kBody, response), SendCancelledError);
    // Nothing reached the gateway, although it was there and ready to answer.
    EXPECT_TRUE(gateway.requests(0).isEmpty());
}
