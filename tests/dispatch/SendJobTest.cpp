#include "FakeGateway.h"
#include "GatewayCases.h"

#include "dispatch/SendJob.h"
#include "dispatch/TcpTransport.h"

#include <gtest/gtest.h>

#include <memory>

// The job posts with the proxy and the time limits the window's client had when the
// job was made; what the window's client holds afterwards, and the headers the send
// puts on its own client, stay apart.
TEST(SendJob, PostsWithACopyOfTheWindowsClientAsItWasWhenMade) {
    FakeGateway gateway;
    HttpClient window;
    window.Request.ProxyServer = QStringLiteral("127.0.0.1");
    window.Request.ProxyPort = gateway.port();
    window.timeouts.connectMs = 5000;
    QList<TcpTransport::Endpoint> dialed;
    auto transport = std::make_unique<TcpTransport>([&dialed](const TcpTransport::Endpoint& asked) {
        dialed.append(asked);
        return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), asked.port};
    });
    const SendInput input{.recipientKind = 1,
                          .number = QString::fromLatin1(kCaseNumber),
                          .message = QString::fromUtf8(kCaseMessage),
                          .stamp = CaseStamp()};
    SendJob job(window, std::move(transport), TestProduct(), input, [] { return 1; });

    window.Request.ProxyServer = QStringLiteral("10.0.0.1");
    window.Request.ProxyPort = 1;
    window.timeouts.connectMs = 1;
    job.Post();

    ASSERT_EQ(dialed.size(), 1);
    EXPECT_EQ(dialed[0].host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dialed[0].port, gateway.port());
    EXPECT_TRUE(gateway.requests(1).value(0).bytes.startsWith("POST http://spb.mts.test/"));
    EXPECT_TRUE(window.Request.Accept.isEmpty());
    EXPECT_TRUE(window.Request.Referer.isEmpty());
}
