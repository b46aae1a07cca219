// SPDX-License-Identifier: GPL-3.0-or-later
#include "GatewayCases.h"
#include "support/FakeGateway.h"
#include "support/LoopbackClient.h"

#include "dispatch/DispatchSend.h"
#include "platform/ZelvanoError.h"

#include <gtest/gtest.h>

namespace {

// Runs whole sends against a fake gateway on the loopback interface and compares the HTTP request
// byte for byte. A case from GatewayCases gives both the input, through caseInput, and the
// expected bytes, through expectedPost. The client's dialed list records the hosts and ports it
// asked for, which also lets a test show that nothing was dialed. DispatchSend reports a failure
// as an outcome with a reason, while the two steps PrepareSend and PostPreparedSend throw.
SendInput caseInput(const GatewayCase& c) {
    return {c.kind, c.code, QString::fromLatin1(kCaseNumber), QString::fromUtf8(kCaseMessage), CaseStamp()};
}

// The POST of a send as it must be on the wire.
QByteArray expectedPost(const GatewayCase& c, bool viaProxy) {
    const QByteArray host = c.host;
    // The line break is added before the size is taken, so Content-Length counts it: a body of 10
    // bytes is announced as 12.
    const QByteArray body = QByteArray(c.body) + "\r\n";
    // A proxy needs the absolute URL in the request line to know where to forward; a direct
    // request carries just the path. The Host header names the gateway both ways.
    return "POST " + (viaProxy ? "http://" + host + c.target : QByteArray(c.target)) + " HTTP/1.0\r\n" +
           "Host: " + host + "\r\n" +
           "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
           "application/vnd.ms-excel, application/msword, */*\r\n"
           "Accept-Encoding: gzip, deflate\r\n"
           "Accept-Language: ru\r\n"
           "Referer: " +
           c.referer + "\r\n" +
           "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\n" + (c.cookie ? "Cookie: X=NOSESSION\r\n" : "") +
           "Proxy-Connection: Keep-Alive\r\n"
           "Pragma: no-cache\r\n"
           "\r\n" +
           body;
}

// Unlike the POST, this request is HTTP/1.1. It has no Content-Length because it has no body,
// though it still carries the form Content-Type.
const QByteArray kFollowUp =
    "GET /gsm.css HTTP/1.1\r\n"
    "Host: nw.megafon.test\r\n"
    "Accept: */*\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "Accept-Language: ru\r\n"
    "Referer: http://nw.megafon.test/cgi-bin/sms/smsgate\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\n"
    "Proxy-Connection: Keep-Alive\r\n"
    "\r\n";

// Matches kind 1 as well as the code, and throws when the table has no such case, so a test stops
// there rather than comparing against a wrong one.
const GatewayCase& caseFor(int code) {
    for (const GatewayCase& c : GatewayCases())
        if (c.kind == 1 && c.code == code) return c;
    throw std::logic_error("no case");
}

}  // namespace

TEST(DispatchSend, PostsEveryGatewaysRequestByteForByte) {
    for (const bool viaProxy : {false, true}) {
        for (const GatewayCase& c : GatewayCases()) {
            SCOPED_TRACE(testing::Message()
                         << "code " << c.code << " kind " << c.kind << (viaProxy ? " via proxy" : ""));
            FakeGateway gateway;
            LoopbackClient loopback(gateway.port());
            // The fake gateway plays the proxy too, so the proxy port is its own port. The dialed
            // address below must then be the proxy's, while without a proxy it is the gateway's
            // host on port 80.
            if (viaProxy) {
                loopback.client.Request.ProxyServer = QStringLiteral("127.0.0.1");
                loopback.client.Request.ProxyPort = gateway.port();
            }
            const SendOutcome outcome = DispatchSend(loopback.client, TestProduct(), caseInput(c));
            EXPECT_TRUE(outcome.sent()) << outcome.reason.toStdString();
            const auto requests = gateway.requests(c.followUp ? 2 : 1);
            // The sizes are asserted, not just expected, because the at() calls that follow need
            // the elements to be there.
            ASSERT_EQ(requests.size(), c.followUp ? 2 : 1);
            EXPECT_EQ(requests.at(0).bytes, expectedPost(c, viaProxy));
            ASSERT_FALSE(loopback.dialed->isEmpty());
            EXPECT_EQ(loopback.dialed->at(0).host, viaProxy ? QStringLiteral("127.0.0.1") : QLatin1String(c.host));
            EXPECT_EQ(loopback.dialed->at(0).port, viaProxy ? gateway.port() : 80);
        }
    }
}

TEST(DispatchSend, FetchesTheStyleSheetAfterAMegafonNorthWestPostOnANewConnection) {
    FakeGateway gateway;
    gateway.script({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false}});
    LoopbackClient loopback(gateway.port());
    EXPECT_TRUE(DispatchSend(loopback.client, TestProduct(), caseInput(caseFor(6))).sent());
    const auto requests = gateway.requests(2);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1).bytes, kFollowUp);
    // Connections count from 0, so the style sheet must come over a second one, and the client
    // must have closed the first itself.
    EXPECT_EQ(requests.at(1).connection, 1);
    EXPECT_TRUE(gateway.closedByClient(0));
}

TEST(DispatchSend, IgnoresAFailedStyleSheetFetch) {
    FakeGateway gateway;
    // The post gets a good reply and the style sheet a 404. The message has already been accepted
    // by then, so the send still counts as sent.
    gateway.script({FakeGateway::ok(), {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}});
    LoopbackClient loopback(gateway.port());
    const SendOutcome outcome = DispatchSend(loopback.client, TestProduct(), caseInput(caseFor(6)));
    EXPECT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    EXPECT_EQ(gateway.requests(2).size(), 2);
}

TEST(DispatchSend, AFailedPostIsAFailedSendWithTheReason) {
    FakeGateway gateway;
    // A redirect counts as a failed post: the client does not follow it, and the reason has to
    // name the address it pointed to.
    gateway.script({{"HTTP/1.1 302 Found\r\nLocation: http://nw.megafon.test/ok.html\r\nContent-Length: 0\r\n\r\n"}});
    LoopbackClient loopback(gateway.port());
    const SendOutcome outcome = DispatchSend(loopback.client, TestProduct(), caseInput(caseFor(6)));
    EXPECT_FALSE(outcome.sent());
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("http://nw.megafon.test/ok.html")))
        << outcome.reason.toStdString();
    EXPECT_EQ(gateway.requests(1).size(), 1);  // no style sheet after a failed post
}

TEST(DispatchSend, SendsNothingForARecipientNoGatewayServes) {
    struct Case {
        int kind;
        int code;
        const char* reasonPart;
    };
    // Each row has one wrong value. The first two have a served code but a kind that cannot be
    // sent to; the last two have kind 1 but a code with no gateway.
    const Case cases[] = {{0, 1, "Получатель не выбран"},
                          {7, 1, "Получатель не выбран"},
                          {1, 0, "Неизвестный код оператора 0"},
                          {1, 15, "Неизвестный код оператора 15"}};
    for (const Case& c : cases) {
        FakeGateway gateway;
        LoopbackClient loopback(gateway.port());
        const SendOutcome outcome =
            DispatchSend(loopback.client, TestProduct(),
                         {c.kind, c.code, QStringLiteral("70001234567"), QStringLiteral("text"), CaseStamp()});
        EXPECT_FALSE(outcome.sent());
        EXPECT_TRUE(outcome.reason.contains(QString::fromUtf8(c.reasonPart))) << outcome.reason.toStdString();
        // The client's list shows that no dial was tried, and the fake's count confirms that no
        // connection arrived.
        EXPECT_TRUE(loopback.dialed->isEmpty());
        EXPECT_EQ(gateway.connectionCount(), 0);
    }
}

TEST(DispatchSend, SendsNothingForAMessageWindows1251CannotHold) {
    FakeGateway gateway;
    LoopbackClient loopback(gateway.port());
    // The emoji has no place in Windows-1251, so the send fails before dialing, and the reason
    // must show the character that caused it.
    const SendOutcome outcome =
        DispatchSend(loopback.client, TestProduct(),
                     {1, 1, QStringLiteral("70001234567"), QStringLiteral("Жду 🙂"), CaseStamp()});
    EXPECT_FALSE(outcome.sent());
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("🙂"))) << outcome.reason.toStdString();
    EXPECT_TRUE(loopback.dialed->isEmpty());
}

TEST(DispatchSend, TrimsTheMessageButCountsItAsTypedWithWindowsLineBreaks) {
    struct Case {
        const char* message;
        const char* bodyEnd;
    };
    // In the first row 7 characters are typed and each of the two line feeds counts as CR LF,
    // giving len=9, although the trimmed body holds just a, a line break and b. A lone CR also
    // becomes CR LF, so "a\rb" counts 4. Control characters at the ends are trimmed but counted,
    // hence len=3 for a body of x.
    const Case cases[] = {
        {"\t a\nb \n", "&new_body=a%0D%0Ab&len=9"},
        {"a\r\nb", "&new_body=a%0D%0Ab&len=4"},
        {"a\rb", "&new_body=a%0D%0Ab&len=4"},
        {"\x01x\x1f", "&new_body=x&len=3"},
    };
    for (const Case& c : cases) {
        FakeGateway gateway;
        LoopbackClient loopback(gateway.port());
        EXPECT_TRUE(DispatchSend(loopback.client, TestProduct(),
                                 {1, 9, QStringLiteral("380"), QString::fromUtf8(c.message), CaseStamp()})
                        .sent());
        EXPECT_TRUE(gateway.requests().at(0).bytes.endsWith(QByteArray(c.bodyEnd) + "\r\n")) << c.message;
    }
}

TEST(DispatchSend, StartsEverySendWithAnEmptyExtraHeaderList) {
    FakeGateway gateway;
    LoopbackClient loopback(gateway.port());
    // The planted header must not reach the first request, and nothing the first send adds may
    // reach the second, although both use the same client.
    loopback.client.Request.ExtraHeaders = {QStringLiteral("X-Left-Over: 1")};
    EXPECT_TRUE(DispatchSend(loopback.client, TestProduct(), caseInput(caseFor(7))).sent());
    EXPECT_TRUE(DispatchSend(loopback.client, TestProduct(), caseInput(caseFor(1))).sent());
    const auto requests = gateway.requests(2);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).bytes, expectedPost(caseFor(7), false));
    EXPECT_EQ(requests.at(1).bytes, expectedPost(caseFor(1), false));
}

TEST(DispatchSend, AMessageThatCannotBeSentFailsBeforeThePostAnUnservedRecipientAtIt) {
    // No fake gateway runs here: both inputs must fail without dialing, so the port plays no part.
    LoopbackClient loopback(1);
    const SendInput unencodable{1, 1, QStringLiteral("7"), QStringLiteral("🙂"), CaseStamp()};
    EXPECT_THROW(PrepareSend(loopback.client, TestProduct(), unencodable), ZelvanoError);

    const SendInput unserved{1, 15, QStringLiteral("7"), QStringLiteral("x"), CaseStamp()};
    // Preparing does not throw for an unserved recipient. It leaves the request empty, and the
    // error comes when the prepared send is posted.
    const PreparedSend send = PrepareSend(loopback.client, TestProduct(), unserved);
    EXPECT_FALSE(send.request.has_value());
    EXPECT_THROW(PostPreparedSend(loopback.client, TestProduct(), send), ZelvanoError);
    EXPECT_TRUE(loopback.dialed->isEmpty());
}
