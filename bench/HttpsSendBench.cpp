// SPDX-License-Identifier: GPL-3.0-or-later
// One send to a user's HTTPS gateway in process, on loopback: the request built from
// the gateway file's rules, a new connection, the TLS handshake with the verification
// of the server's certificate, the POST of a JSON body, the reply read and judged.

#include "LoopbackTlsServer.h"

#include "dispatch/UserGatewaySend.h"
#include "gateways/GatewayFile.h"
#include "gateways/GatewaySecrets.h"
#include "net/HttpClient.h"
#include "net/TcpTransport.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const QByteArray kGateway = R"({"id": 130, "name": "Bench", "url": "https://gateway.test/v1/send",
  "headers": [["Authorization", "Bearer {secret:token}"]],
  "json": {"to": "+{number}", "text": "{text}"}, "success": {"json": {"/status": "OK"}}})";

QList<QSslCertificate> testCa() {
    QFile file(QStringLiteral(ZELVANO_TEST_TLS_DIR "/test-ca.pem"));
    file.open(QIODevice::ReadOnly);
    return QSslCertificate::fromData(file.readAll());
}

void HttpsSendOnLoopback(benchmark::State& state) {
    LoopbackTlsServer server(false);
    const std::uint16_t port = server.port();
    HttpClient client(std::make_unique<TcpTransport>([port](const TcpTransport::Endpoint&) {
        return TcpTransport::Endpoint{QStringLiteral("127.0.0.1"), port};
    }));
    const UserGateway gateway = *ParseGatewayFile(kGateway, QStringLiteral("bench.json"), {}).gateway;
    GatewaySecrets secrets({});
    secrets.Store(gateway.id, QStringLiteral("token"), QStringLiteral("bench-token"));
    const QList<QSslCertificate> trusted = testCa();
    const QString message = QStringLiteral("Привет! Встречаемся в 7 у метро, не опаздывай.");
    for (auto _ : state) {
        try {
            PostGatewaySend(client,
                            PrepareGatewaySend(gateway, QStringLiteral("79210000000"), message, secrets, trusted));
        } catch (const ZelvanoError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}
BENCHMARK(HttpsSendOnLoopback)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
