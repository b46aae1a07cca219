// SPDX-License-Identifier: GPL-3.0-or-later
// One whole send in process: build the request, connect over loopback, post, read
// a small reply.

#include "LoopbackReplyServer.h"

#include "dispatch/DispatchSend.h"
#include "dispatch/ProductSettings.h"
#include "net/HttpClient.h"
#include "net/TcpTransport.h"

#include <benchmark/benchmark.h>

namespace {

SendInput benchInput() {
    return {1, 1, QStringLiteral("70001234567"), QStringLiteral("Привет! Встречаемся в 7 у метро, не опаздывай."),
            CaptureSendStamp()};
}

// Server, client, settings and input are made once, before the loop, so an iteration times
// DispatchSend alone.
void WholeSendOnLoopback(benchmark::State& state) {
    LoopbackReplyServer server;
    const std::uint16_t port = server.port();
    // The resolver ignores the endpoint it is asked for and returns the loopback port, so the
    // product's real gateway host is never contacted.
    HttpClient client(std::make_unique<TcpTransport>([port](const TcpTransport::Endpoint&) {
        return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), port};
    }));
    const ProductSettings product = ProductSettings::Defaults();
    // The stamp is captured here once: every iteration sends the same one, and capturing it is not
    // timed.
    const SendInput input = benchInput();
    for (auto _ : state) {
        const SendOutcome outcome = DispatchSend(client, product, input);
        // A failed send may end early and would distort the mean. SkipWithError does not leave the
        // loop by itself, hence the break.
        if (!outcome.sent()) {
            state.SkipWithError(outcome.reason.toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(WholeSendOnLoopback)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The part that needs no network: trim, encode, build, common settings, framing.
void PrepareAndFrame(benchmark::State& state) {
    // No transport is given, since nothing is posted here.
    HttpClient client;
    const ProductSettings product = ProductSettings::Defaults();
    const SendInput input = benchInput();
    for (auto _ : state) {
        const PreparedSend send = PrepareSend(client, product, input);
        // Framing takes the body PrepareSend has just built; DoNotOptimize keeps the compiler from
        // dropping the unused result.
        benchmark::DoNotOptimize(
            FrameHttpRequest(client.Request, QStringLiteral("/sms/sent.html"), product.MtsSpbHost, &send.body, false));
    }
}
BENCHMARK(PrepareAndFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
