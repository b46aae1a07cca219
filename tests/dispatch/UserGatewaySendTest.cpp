// A user's gateway's send on the wire: HTTPS against the loopback fake, verification
// of its certificate, the proxy's CONNECT, and the send through the address book's
// OperatorCode.

#include "FakeGateway.h"
#include "LoopbackClient.h"
#include "UserGatewayFixture.h"

#include "dispatch/DispatchSend.h"
#include "dispatch/ProductSettings.h"
#include "dispatch/UserGatewaySend.h"
#include "gateways/GatewayCatalogue.h"
#include "gateways/GatewaySecrets.h"
#include "support/FailureOf.h"
#include "support/FakeKeyring.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const kBearerGateway = R"({"id": 130, "name": "Bearer", "url": "https://gateway.test/v1/send",
    "headers": [["Authorization", "Bearer {secret:token}"]],
    "json": {"to": "+{number}", "text": "{text}"},
    "success": {"json": {"/status": "OK"}}, "error": {"json": "/message"}})";
const QString kNumber = QStringLiteral("79210000000");

class UserGatewaySendTest : public testing::Test {
protected:
    UserGatewaySendTest() { keyring.values.insert(QStringLiteral("gateway/130/token"), QStringLiteral("T0KEN")); }

    PreparedGatewaySend prepare(const UserGateway& g, const QList<QSslCertificate>& trusted = TestCa()) {
        return PrepareGatewaySend(g, kNumber, QStringLiteral(" Привет \r\n"), secrets, trusted);
    }
    // How a send through the loopback route to the fake ends: empty when sent.
    QString sendTo(FakeGateway& fake, const UserGateway& g, const QList<QSslCertificate>& trusted = TestCa()) {
        LoopbackClient loopback(fake.port());
        return FailureOf([&] { PostGatewaySend(loopback.client, prepare(g, trusted)); })
            .replace(QStringLiteral("<no failure>"), QString());
    }

    FakeKeyring keyring;
    GatewaySecrets secrets{{.keyring = &keyring}};
};

const QByteArray kOk = R"({"status": "OK"})";

FakeGateway::Reply json(const QByteArray& status, const QByteArray& body) {
    return {"HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body};
}

}  // namespace

TEST_F(UserGatewaySendTest, SendsOverVerifiedTls) {
    FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
    fake.script({{json("200 OK", kOk).bytes, false}});
    EXPECT_EQ(sendTo(fake, GatewayFrom(kBearerGateway)), QString());
    const QByteArray body = R"({"to":"+79210000000","text":"Привет"})";
    EXPECT_EQ(fake.requests().at(0).bytes,
              "POST /v1/send HTTP/1.1\r\n"
              "Host: gateway.test\r\n"
              "Authorization: Bearer T0KEN\r\n" +
                  kZelvanoAgent +
                  "Content-Type: application/json\r\n"
                  "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_TRUE(fake.closedByClient(0));
}

TEST_F(UserGatewaySendTest, RefusesACertificateItCannotTrustNamingHostAndReason) {
    const QString prefix = QStringLiteral("Не удалось установить защищённое соединение с ");
    {
        FakeGateway fake({.tls = FakeGateway::Tls::Trusted});  // signed by a CA only the test knows
        EXPECT_EQ(
            sendTo(fake, GatewayFrom(kBearerGateway), {}),
            prefix + QStringLiteral("gateway.test: сертификат сервера не заверен доверенным центром сертификации"));
        EXPECT_TRUE(fake.requests(0).isEmpty());
    }
    {
        FakeGateway fake({.tls = FakeGateway::Tls::Untrusted});
        EXPECT_EQ(sendTo(fake, GatewayFrom(kBearerGateway)),
                  prefix + QStringLiteral("gateway.test: сертификат сервера самоподписанный, ему нет доверия"));
    }
    {
        FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
        const UserGateway other = GatewayFrom(QByteArray(kBearerGateway).replace("gateway.test", "other.test"));
        EXPECT_EQ(sendTo(fake, other),
                  prefix + QStringLiteral("other.test: сертификат сервера выдан не для other.test"));
        EXPECT_TRUE(fake.requests(0).isEmpty());
    }
    {
        FakeGateway plain;  // waits for a request, never says a word of TLS
        LoopbackClient loopback(plain.port());
        loopback.client.timeouts.readMs = 300;
        EXPECT_EQ(FailureOf([&] { PostGatewaySend(loopback.client, prepare(GatewayFrom(kBearerGateway))); }),
                  QStringLiteral("Защищённое соединение с gateway.test не установлено за 300 мс"));
    }
}

// A certificate must name the host in subjectAltName, a host name and an IP address
// alike; its subject's common name is not enough, as browsers have it.
TEST_F(UserGatewaySendTest, RefusesACertificateThatNamesTheHostOnlyInItsCommonName) {
    for (const char* host : {"127.0.0.1", "gateway.test"}) {
        SCOPED_TRACE(host);
        FakeGateway fake({.tls = FakeGateway::Tls::NoAltNames});
        const UserGateway g = GatewayFrom(QByteArray(kBearerGateway).replace("gateway.test", host));
        EXPECT_EQ(sendTo(fake, g), QStringLiteral("Не удалось установить защищённое соединение с %1: сертификат "
                                                  "сервера называет %1 лишь в поле CN, а не в subjectAltName")
                                       .arg(QLatin1String(host)));
        EXPECT_TRUE(fake.requests(0).isEmpty());
    }
    // The same address in subjectAltName passes.
    FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
    fake.script({json("200 OK", kOk)});
    EXPECT_EQ(sendTo(fake, GatewayFrom(QByteArray(kBearerGateway).replace("gateway.test", "127.0.0.1"))), QString());
}

TEST_F(UserGatewaySendTest, TheGatewaysCaFileIsTrustedForItAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(TestTlsFile("test-ca.pem"), dir.filePath(QStringLiteral("ca.pem"))));
    const QByteArray file =
        QByteArray(kBearerGateway).replace(R"("name": "Bearer",)", R"("name": "Bearer", "ca_file": "ca.pem",)");
    const GatewayFileResult read = ParseGatewayFile(file, QStringLiteral("g.json"), dir.path());
    ASSERT_TRUE(read.gateway);
    FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
    fake.script({json("200 OK", kOk)});
    EXPECT_EQ(sendTo(fake, *read.gateway, {}), QString());
}

// A certificate added for a gateway is trusted beside the system's store, not in its
// place; the store is asked only when the added ones do not vouch for the server.
TEST_F(UserGatewaySendTest, AnAddedCertificateLeavesTheSystemsStoreInUse) {
    const QList<QSslCertificate> unrelated = QSslCertificate::fromPath(TestTlsFile("untrusted.pem"));
    ASSERT_EQ(unrelated.size(), 1);
    const QString refused = QStringLiteral(
        "Не удалось установить защищённое соединение с gateway.test: сертификат сервера не заверен доверенным "
        "центром сертификации");
    struct Case {
        const char* what;
        QList<QSslCertificate> added;
        bool storeTrustsServer;
        QString outcome;
        int storeAsked;
    };
    const Case cases[] = {
        {"the added authority signed it", TestCa(), false, QString(), 0},
        {"the system's store trusts it", unrelated, true, QString(), 1},
        {"neither trusts it", unrelated, false, refused, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
        fake.script({json("200 OK", kOk)});
        LoopbackClient loopback(fake.port(), [&](const QList<QSslCertificate>& chain, const QString& host) {
            ++asked;
            EXPECT_EQ(host, QStringLiteral("gateway.test"));
            EXPECT_FALSE(chain.isEmpty());
            return c.storeTrustsServer ? QList<QSslError>{}
                                       : QList<QSslError>{QSslError(QSslError::UnableToGetLocalIssuerCertificate)};
        });
        EXPECT_EQ(FailureOf([&] {
                      PostGatewaySend(loopback.client, prepare(GatewayFrom(kBearerGateway), c.added));
                  }).replace(QStringLiteral("<no failure>"), QString()),
                  c.outcome);
        EXPECT_EQ(asked, c.storeAsked);
    }
}

TEST_F(UserGatewaySendTest, GoesThroughTheProxyByConnect) {
    FakeGateway proxy({.tls = FakeGateway::Tls::Trusted, .tunnel = true});
    proxy.script({json("200 OK", kOk)});
    HttpClient client;  // straight to the proxy on 127.0.0.1, no route of the test's
    client.Request.ProxyServer = QStringLiteral("127.0.0.1");
    client.Request.ProxyPort = proxy.port();
    PostGatewaySend(client, prepare(GatewayFrom(kBearerGateway)));
    EXPECT_EQ(proxy.tunnels(),
              QList<QByteArray>{"CONNECT gateway.test:443 HTTP/1.1\r\nHost: gateway.test:443\r\n\r\n"});
    EXPECT_TRUE(proxy.requests().at(0).bytes.startsWith("POST /v1/send HTTP/1.1\r\nHost: gateway.test\r\n"));
}

TEST_F(UserGatewaySendTest, AProxyThatRefusesTheTunnelFailsTheSend) {
    FakeGateway proxy;
    proxy.script({{"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"}});
    HttpClient client;
    client.Request.ProxyServer = QStringLiteral("127.0.0.1");
    client.Request.ProxyPort = proxy.port();
    EXPECT_EQ(FailureOf([&] { PostGatewaySend(client, prepare(GatewayFrom(kBearerGateway))); }),
              QStringLiteral("Прокси-сервер 127.0.0.1:%1 не открыл туннель к gateway.test:443: HTTP/1.1 403 Forbidden")
                  .arg(proxy.port()));
}

TEST_F(UserGatewaySendTest, PlainHttpThroughTheProxyNamesTheWholeUrl) {
    FakeGateway proxy;
    proxy.script({json("200 OK", kOk)});
    HttpClient client;
    client.Request.ProxyServer = QStringLiteral("127.0.0.1");
    client.Request.ProxyPort = proxy.port();
    PostGatewaySend(client, prepare(GatewayFrom(QByteArray(kBearerGateway).replace("https://", "http://"))));
    EXPECT_TRUE(
        proxy.requests().at(0).bytes.startsWith("POST http://gateway.test/v1/send HTTP/1.1\r\nHost: gateway.test\r\n"));
}

TEST_F(UserGatewaySendTest, ASecretTheServerEchoesNeverReachesTheErrorText) {
    FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
    fake.script({json("401 Unauthorized", R"({"message": "Token T0KEN is not valid"})")});
    EXPECT_EQ(sendTo(fake, GatewayFrom(kBearerGateway)),
              QStringLiteral("Шлюз «Bearer» не принял сообщение: Token *** is not valid (HTTP/1.1 401 Unauthorized)"));
    EXPECT_EQ(WithoutSecrets(QStringLiteral("ab abc"), {QStringLiteral("ab"), QStringLiteral("abc")}),
              QStringLiteral("*** ***"));
}

TEST_F(UserGatewaySendTest, AWrongNumberOrAMissingSecretStopsTheSendBeforeTheWire) {
    const UserGateway g = GatewayFrom(kBearerGateway);
    EXPECT_EQ(FailureOf([&] { PrepareGatewaySend(g, QStringLiteral("123"), QStringLiteral("x"), secrets); }),
              QStringLiteral("Номер «123» не годится для шлюза «Bearer»: нужно от 10 до 15 цифр"));
    keyring.values.clear();
    EXPECT_EQ(FailureOf([&] { prepare(g); }), QStringLiteral("Для шлюза «Bearer» не задан ключ «token»"));
}

// An address book entry whose Operator is a gateway's id sends through that gateway.
TEST_F(UserGatewaySendTest, TheOperatorCodeOfAnEntryPicksTheUsersGateway) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("bearer.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kBearerGateway);
    file.close();
    QFile broken(folder.filePath(QStringLiteral("broken.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(R"({"id": 131})");
    broken.close();
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(folder.path());
    const UserGateways gateways{catalogue, secrets, TestCa()};

    FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
    fake.script({json("200 OK", kOk)});
    LoopbackClient loopback(fake.port());
    const ProductSettings product = ProductSettings::Defaults();
    const auto input = [](int code) {
        return SendInput{kRecipientAddressBookEntry, code, kNumber, QStringLiteral("Привет"), CaptureSendStamp()};
    };
    EXPECT_TRUE(DispatchSend(loopback.client, product, input(130), &gateways).sent);
    EXPECT_EQ(loopback.dialed->at(0).host, QStringLiteral("gateway.test"));
    EXPECT_EQ(loopback.dialed->at(0).port, 443);

    EXPECT_EQ(DispatchSend(loopback.client, product, input(131), &gateways).reason,
              QStringLiteral("Шлюз 131 не загружен: broken.json, строка 1, столбец 1: нет обязательного ключа «name»"));
    EXPECT_EQ(DispatchSend(loopback.client, product, input(132), &gateways).reason,
              QStringLiteral("Шлюза с номером 132 нет в папке ") + folder.path());
    // Without the user's gateways a send knows only the built-in ones.
    EXPECT_EQ(DispatchSend(loopback.client, product, input(130)).reason,
              QStringLiteral("Неизвестный код оператора 130: шлюза для него нет"));
    EXPECT_EQ(fake.connectionCount(), 1);
}

// The window's send to an entry of a gateway that did not load says why: the folder
// that could not be read, or the broken file that may hold it.
TEST_F(UserGatewaySendTest, ASendToAGatewayNotLoadedNamesTheFolderOrTheFile) {
    QTemporaryDir root;
    const QString notAFolder = root.filePath(QStringLiteral("gateways"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = root.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile typo(folder + QStringLiteral("/typo.json"));
    ASSERT_TRUE(typo.open(QIODevice::WriteOnly));
    typo.write(R"({"id": 140, "name": "Опечатка",})");
    typo.close();

    const ProductSettings product = ProductSettings::Defaults();
    const SendInput input{kRecipientAddressBookEntry, 140, kNumber, QStringLiteral("Привет"), CaptureSendStamp()};
    const auto reasonWith = [&](const QString& gatewaysFolder) {
        const GatewayCatalogue catalogue = GatewayCatalogue::Load(gatewaysFolder);
        const UserGateways gateways{catalogue, secrets, {}};
        HttpClient client;
        return DispatchSend(client, product, input, &gateways).reason;
    };
    EXPECT_EQ(
        reasonWith(notAFolder),
        QStringLiteral("Шлюз 140 не загружен: не удаётся прочитать папку шлюзов %1: это не папка").arg(notAFolder));
    EXPECT_TRUE(reasonWith(folder).startsWith(
        QStringLiteral("Шлюза с номером 140 нет в папке %1; возможно, он в файле с ошибкой: typo.json, строка 1")
            .arg(folder)))
        << reasonWith(folder).toStdString();
}
