// SPDX-License-Identifier: GPL-3.0-or-later
#include "GatewayCases.h"
#include "support/FakeGateway.h"

#include "dispatch/SendJob.h"
#include "net/TcpTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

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

// A cancel from another thread ends the post at once, whether it comes while the
// gateway sits on the request or before the job has connected: the post fails with
// "Отправка прервана", and a cancelled job sends nothing.
TEST(SendJob, ACancelEndsThePostWhereverItWaits) {
    for (const bool onTheWire : {true, false}) {
        SCOPED_TRACE(onTheWire ? "the gateway sits on the request" : "cancelled before the post");
        FakeGateway gateway;
        gateway.script({{"", false}});  // takes the request and never answers
        HttpClient window;
        window.timeouts.readMs = 60'000;
        const auto cancel = std::make_shared<SendCancel>();
        auto transport = std::make_unique<TcpTransport>(
            [&gateway](const TcpTransport::Endpoint&) {
                return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), gateway.port()};
            },
            nullptr, cancel);
        const SendInput input{.recipientKind = 1,
                              .number = QString::fromLatin1(kCaseNumber),
                              .message = QString::fromUtf8(kCaseMessage),
                              .stamp = CaseStamp()};
        SendJob job(window, std::move(transport), TestProduct(), input, [] { return 1; });

        std::thread stopper;
        if (onTheWire) {
            stopper = std::thread([&] {
                gateway.requests(1);
                cancel->cancel();
            });
        } else {
            cancel->cancel();
        }
        try {
            job.Post();
            ADD_FAILURE() << "the post went through";
        } catch (const ZelvanoError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Отправка прервана"));
        }
        if (stopper.joinable()) stopper.join();
        if (onTheWire)
            EXPECT_TRUE(gateway.closedByClient(0));
        else
            EXPECT_EQ(gateway.connectionCount(), 0);
    }
}
