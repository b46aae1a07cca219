// SPDX-License-Identifier: GPL-3.0-or-later
// A user's gateway's send on the wire: HTTPS against the loopback fake, verification
// of its certificate, the proxy's CONNECT, and the send through the address book's
// OperatorCode.

#include "UserGatewayFixture.h"
#include "support/FakeGateway.h"
#include "support/LoopbackClient.h"
#include "support/SecretEcho.h"

#include "dispatch/DispatchSend.h"
#include "dispatch/ProductSettings.h"
#include "dispatch/UserGatewaySend.h"
#include "gateways/GatewayCatalogue.h"
#include "gateways/GatewaySecrets.h"
#include "net/GatewayBusyError.h"
#include "net/SendUncertainError.h"
#include "net/UnreachedGatewayError.h"
#include "platform/Cp1251.h"
#include "support/FailureOf.h"
#include "support/FakeKeyring.h"

#include <QDir>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Sends through PrepareGatewaySend and PostGatewaySend to a FakeGateway on the loopback and checks
// both the bytes that arrive and how the send ends. Preparing fills the gateway's file with the
// number, the text and the keyring's secrets; posting connects, verifies the certificate for
// https, and either returns or throws. The exception's type tells an unreached gateway, a busy one
// and an unknown outcome from a plain refusal. The later tests go through DispatchSend, which
// picks the gateway by operator code and returns a reason instead.
const char* const kBearerGateway = R"({"id": 130, "name": "Bearer", "url": "https://gateway.test/v1/send",
    "headers": [["Authorization", "Bearer {secret:token}"]],
    "json": {"to": "+{number}", "text": "{text}"},
    "success": {"json": {"/status": "OK"}}, "error": {"json": "/message"}})";
const QString kNumber = QStringLiteral("79210000000");

// Gives each test a keyring that already holds the bearer token, and helpers that turn a send into
// a comparable string. GoogleTest makes a new fixture for every test, so changes to the keyring do
// not leak into the next one.
class UserGatewaySendTest : public testing::Test {
protected:
    // The entry's name is built from the gateway's id and the name in {secret:token}; another id
    // or secret name in a test's file needs an entry of its own.
    UserGatewaySendTest() { keyring.values.insert(QStringLiteral("gateway/130/token"), QStringLiteral("T0KEN")); }

    PreparedGatewaySend prepare(const UserGateway& g, const QList<QSslCertificate>& trusted = TestCa()) {
        // The text is padded with spaces and a line break on purpose: the expected bodies hold a
        // bare "Привет", so a send that forgot to trim would fail them.
        return PrepareGatewaySend(g, kNumber, QStringLiteral(" Привет \r\n"), secrets, trusted);
    }
    // How a send through the loopback route to the fake ends: empty when sent.
    QString sendTo(FakeGateway& fake, const UserGateway& g, const QList<QSslCertificate>& trusted = TestCa()) {
        // The client's route leads to the fake's port whatever host the url names, so gateway.test
        // needs no DNS while the certificate is still checked against that name.
        LoopbackClient loopback(fake.port());
        // FailureOf gives "<no failure>" when nothing was thrown. Turning that into an empty
        // string lets a test compare success and failure in the same way.
        return FailureOf([&] { PostGatewaySend(loopback.client, prepare(g, trusted)); })
            .replace(QStringLiteral("<no failure>"), QString());
    }
    // The same with a secret stored for this send alone.
    QString sendTo(FakeGateway& fake, const UserGateway& g, const QString& key, const QString& secret) {
        // This replaces what the keyring held under the key and stays there until the test ends;
        // tests that loop over secrets overwrite it on each pass.
        keyring.values.insert(key, secret);
        GatewaySecrets given{{.keyring = &keyring}};
        LoopbackClient loopback(fake.port());
        return FailureOf([&] {
                   PostGatewaySend(loopback.client,
                                   PrepareGatewaySend(g, kNumber, QStringLiteral("Привет"), given, TestCa()));
               })
            .replace(QStringLiteral("<no failure>"), QString());
    }

    // Declared before secrets, which keeps a pointer to it: members are destroyed in reverse
    // order, so the keyring outlives its user.
    FakeKeyring keyring;
    GatewaySecrets secrets{{.keyring = &keyring}};
};

const QByteArray kOk = R"({"status": "OK"})";

// Content-Length is counted from the body in bytes, so Cyrillic text and large padding get the
// right length. Replies that must be malformed are written out by hand in the tests instead.
FakeGateway::Reply json(const QByteArray& status, const QByteArray& body) {
    return {"HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body};
}

}  // namespace

TEST_F(UserGatewaySendTest, SendsOverVerifiedTls) {
    FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
    // The false keeps the fake from closing after its reply. The client has to stop at
    // Content-Length and close by itself, which closedByClient checks at the end.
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
        // No request may have arrived: the bearer token has to stay back until the certificate has
        // been accepted.
        EXPECT_TRUE(fake.requests(0).isEmpty());
    }
    {
        FakeGateway fake({.tls = FakeGateway::Tls::Untrusted});
        EXPECT_EQ(sendTo(fake, GatewayFrom(kBearerGateway)),
                  prefix + QStringLiteral("gateway.test: сертификат сервера самоподписанный, ему нет доверия"));
    }
    {
        FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
        // Only the url's host changes; the route still leads to the same fake. The authority is
        // trusted this time, so the name is the one thing wrong.
        const UserGateway other = GatewayFrom(QByteArray(kBearerGateway).replace("gateway.test", "other.test"));
        EXPECT_EQ(sendTo(fake, other),
                  prefix + QStringLiteral("other.test: сертификат сервера выдан не для other.test"));
        EXPECT_TRUE(fake.requests(0).isEmpty());
    }
    {
        FakeGateway plain;  // waits for a request, never says a word of TLS
        LoopbackClient loopback(plain.port());
        // The read limit bounds the TLS handshake as well. Without a short one, the silent server
        // would hold the test for the default time.
        loopback.client.timeouts.readMs = 300;
        EXPECT_EQ(FailureOf([&] { PostGatewaySend(loopback.client, prepare(GatewayFrom(kBearerGateway))); }),
                  QStringLiteral("Защищённое соединение с gateway.test не установлено за 300 мс"));
    }
}

// A certificate must name the host in subjectAltName, a host name and an IP address
// alike; its subject's common name is not enough, as browsers have it.
TEST_F(UserGatewaySendTest, RefusesACertificateThatNamesTheHostOnlyInItsCommonName) {
    // An IP address and a host name are both tried, since each must be found in subjectAltName.
    for (const char* host : {"127.0.0.1", "gateway.test"}) {
        SCOPED_TRACE(host);
        FakeGateway fake({.tls = FakeGateway::Tls::NoAltNames});
        const UserGateway g = GatewayFrom(QByteArray(kBearerGateway).replace("gateway.test", host));
        // The pattern has %1 twice, and one arg call fills both places with the host.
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
    // The file gets a new name in a folder of its own, so the gateway can find it only through its
    // ca_file entry.
    ASSERT_TRUE(QFile::copy(TestTlsFile("test-ca.pem"), dir.filePath(QStringLiteral("ca.pem"))));
    const QByteArray file =
        QByteArray(kBearerGateway).replace(R"("name": "Bearer",)", R"("name": "Bearer", "ca_file": "ca.pem",)");
    // The folder passed here is the one the relative name "ca.pem" is looked up in.
    const GatewayFileResult read = ParseGatewayFile(file, QStringLiteral("g.json"), dir.path());
    ASSERT_TRUE(read.gateway);
    FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
    fake.script({json("200 OK", kOk)});
    // The empty list leaves the gateway's ca_file as the only source of trust from the test. If it
    // were ignored, the handshake would fail.
    EXPECT_EQ(sendTo(fake, *read.gateway, {}), QString());
}

// A certificate added for a gateway is trusted beside the system's store, not in its
// place; the store is asked only when the added ones do not vouch for the server.
TEST_F(UserGatewaySendTest, AnAddedCertificateLeavesTheSystemsStoreInUse) {
    // Any certificate that did not sign the server's will do. fromPath returns an empty list when
    // it finds nothing, which would quietly turn the rows below into cases with nothing added,
    // hence the check.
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
    // The last number is how often the store is consulted: not at all when the added authority is
    // enough, and once otherwise, whether or not the store then accepts the server.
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
        // This callback plays the system's store. An empty list of errors means that it trusts the
        // chain, and one error means that it does not; the real store of the machine has no say in
        // the outcome.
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
        // The count matters beside the outcome: asking the store needlessly would leave the first
        // row's send successful and show up only here.
        EXPECT_EQ(asked, c.storeAsked);
    }
}

TEST_F(UserGatewaySendTest, GoesThroughTheProxyByConnect) {
    // With tunnel set, the fake first answers a CONNECT and then speaks TLS inside it, playing the
    // proxy and the gateway on one port.
    FakeGateway proxy({.tls = FakeGateway::Tls::Trusted, .tunnel = true});
    proxy.script({json("200 OK", kOk)});
    HttpClient client;  // straight to the proxy on 127.0.0.1, no route of the test's
    client.Request.ProxyServer = QStringLiteral("127.0.0.1");
    client.Request.ProxyPort = proxy.port();
    PostGatewaySend(client, prepare(GatewayFrom(kBearerGateway)));
    // The port 443 comes from the https scheme, as the url names none. Comparing the whole list
    // also shows that there was one tunnel and that the proxy was given no Authorization header.
    EXPECT_EQ(proxy.tunnels(),
              QList<QByteArray>{"CONNECT gateway.test:443 HTTP/1.1\r\nHost: gateway.test:443\r\n\r\n"});
    // Inside the tunnel the request names the path alone, as it would on a direct connection.
    EXPECT_TRUE(proxy.requests().at(0).bytes.startsWith("POST /v1/send HTTP/1.1\r\nHost: gateway.test\r\n"));
}

TEST_F(UserGatewaySendTest, AProxyThatRefusesTheTunnelFailsTheSend) {
    FakeGateway proxy;
    // One scripted reply serves one connection, so the fake is scripted again before the second
    // send below.
    proxy.script({{"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"}});
    HttpClient client;
    client.Request.ProxyServer = QStringLiteral("127.0.0.1");
    client.Request.ProxyPort = proxy.port();
    // The message names the proxy and passes on its status line, so a refusal by the proxy is not
    // mistaken for one by the gateway.
    EXPECT_EQ(FailureOf([&] { PostGatewaySend(client, prepare(GatewayFrom(kBearerGateway))); }),
              QStringLiteral("Прокси-сервер 127.0.0.1:%1 не открыл туннель к gateway.test:443: HTTP/1.1 403 Forbidden")
                  .arg(proxy.port()));
    // The request never reached the gateway: one that may try again knows it.
    proxy.script({{"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"}});
    EXPECT_THROW(PostGatewaySend(client, prepare(GatewayFrom(kBearerGateway))), UnreachedGatewayError);
}

TEST_F(UserGatewaySendTest, PlainHttpThroughTheProxyNamesTheWholeUrl) {
    FakeGateway proxy;
    proxy.script({json("200 OK", kOk)});
    HttpClient client;
    client.Request.ProxyServer = QStringLiteral("127.0.0.1");
    client.Request.ProxyPort = proxy.port();
    // Without TLS there is no tunnel: the proxy reads the request itself and needs the full url on
    // the request line to know where to pass it. Host still names the gateway.
    PostGatewaySend(client, prepare(GatewayFrom(QByteArray(kBearerGateway).replace("https://", "http://"))));
    EXPECT_TRUE(
        proxy.requests().at(0).bytes.startsWith("POST http://gateway.test/v1/send HTTP/1.1\r\nHost: gateway.test\r\n"));
}

// Sent only when the gateway said so, not sent only when it surely did not take the
// message, and unknown when the request went out and its reply could not be read whole.
TEST_F(UserGatewaySendTest, TellsAnUnknownOutcomeFromAFailure) {
    // The two sizes lie on either side of the 1 MB limit on a reply: 100 KB must be read whole,
    // while 2 MB ends the reading early and leaves the outcome unknown.
    const QByteArray padding(100 * 1024, 'p');
    const QByteArray big = R"({"status": "OK", "padding": ")" + padding + R"("})";
    const QByteArray huge = R"({"status": "OK", "padding": ")" + QByteArray(2 * 1024 * 1024, 'p') + R"("})";
    struct Case {
        const char* what;
        QList<FakeGateway::Reply> replies;  // none: the connection is refused
        const char* outcome;                // how the send ends, and its reason
    };
    // Once the request is out, a reply that is missing, cut short or contradictory gives
    // "uncertain", since the gateway may have taken the message. The body {"status": "OK"} is 16
    // bytes: an announced 20 makes it cut short, and 16 beside 17 makes the lengths clash. A reply
    // read whole that breaks the rules is a firm "not sent", and so is a connection that never
    // opened.
    const Case cases[] = {
        {"a success reply over 64 KB", {json("200 OK", big)}, "sent"},
        {"an interim 100 Continue, then the reply",
         {{"HTTP/1.1 100 Continue\r\n\r\n" + json("200 OK", kOk).bytes}},
         "sent"},
        {"a refusal",
         {json("400 Bad Request", R"({"message": "no"})")},
         "not sent: Шлюз «Bearer» не принял сообщение: no (HTTP/1.1 400 Bad Request)"},
        {"a refused connection", {}, "not sent: Узел gateway.test:80 отказал в соединении"},
        {"a success reply over 1 MB",
         {json("200 OK", huge)},
         "uncertain: Ответ сервера длиннее 1 МБ; он не прочитан до конца"},
        {"the connection closed after the request", {{""}}, "uncertain: Сервер закрыл соединение, ничего не ответив"},
        {"a reply cut short",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n{\"status\": \"OK\"}"}},
         "uncertain: Сервер закрыл соединение, не дослав ответ: получено 16 байт из 20"},
        {"no reply in time", {{"", false}}, "uncertain: Сервер gateway.test:80 не отвечает дольше 300 мс"},
        {"lengths that differ",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 16\r\nContent-Length: 17\r\n\r\n{\"status\": \"OK\"}"}},
         "uncertain: Сервер указал у ответа разные длины: Content-Length: «16, 17»; ответ не разобрать"},
        {"a status line that echoes the secret, too short to mask",
         {{"HTTP/1.1 T0KEN\r\n\r\n"}},
         "uncertain: Сервер прислал строку состояния без числового кода: текст ответа скрыт, так как в нём есть "
         "ключ шлюза"},
    };
    const UserGateway plain = GatewayFrom(QByteArray(kBearerGateway).replace("https://", "http://"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held in an optional so that a row with no replies can destroy the server. The port is
        // read beforehand, and connecting to it afterwards is refused.
        std::optional<FakeGateway> fake(std::in_place);
        const std::uint16_t port = fake->port();
        if (c.replies.isEmpty())
            fake.reset();
        else
            fake->script(c.replies);
        LoopbackClient loopback(port);
        // Keeps the row without a reply short; the same 300 ms appear in its expected message.
        loopback.client.timeouts.readMs = 300;
        QString outcome = QStringLiteral("sent");
        try {
            PostGatewaySend(loopback.client, prepare(plain));
        } catch (const SendUncertainError& e) {
            // Caught ahead of ZelvanoError, so an unknown outcome keeps its own label and does not
            // read as a plain failure.
            outcome = QStringLiteral("uncertain: ") + e.message();
        } catch (const ZelvanoError& e) {
            outcome = QStringLiteral("not sent: ") + e.message();
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
    }
}

// A gateway that echoes the request shows a secret in the form it was sent, in its
// status line and in the error it gives, wherever the request carried it and in
// either charset: no form of it reaches the reason, which still says what happened.
TEST_F(UserGatewaySendTest, NoFormOfAnEchoedSecretReachesTheReason) {
    // Each fragment is the middle of a gateway's file and puts the secret in one place of the
    // request. The number and the text go into the url throughout.
    const struct {
        const char* where;
        const char* request;
    } placements[] = {
        {"the query", R"("url": "http://gateway.test/s?key={secret:key}&to={number}&m={text}")"},
        {"a form", R"("method": "POST", "url": "http://gateway.test/s?to={number}&m={text}",
            "form": [["key", "{secret:key}"]])"},
        {"a JSON body", R"("method": "POST", "url": "http://gateway.test/s?to={number}&m={text}",
            "json": {"key": "{secret:key}"})"},
        {"a header", R"("url": "http://gateway.test/s?to={number}&m={text}", "headers": [["X-Key", "{secret:key}"]])"},
        {"Basic credentials", R"("url": "http://gateway.test/s?to={number}&m={text}",
            "basic_auth": ["user", "{secret:key}"])"},
    };
    // The secrets are rich in characters that the query, form, JSON and base64 spellings treat
    // differently: plus, slash, equals, space, quote, tilde, star and letters outside ASCII.
    const QStringList secrets = {QStringLiteral("Pw+/=SECRET99"), QStringLiteral("my pass+word/=~*"),
                                 QStringLiteral("Ключ+\"Пароль/=1"), QStringLiteral("clé secrète=+/")};
    for (const bool windows1251 : {false, true}) {
        for (const auto& placement : placements) {
            // The charset fills %1 and the fragment %2. The file itself is written in UTF-8
            // whatever charset it names, because that setting concerns the request and not the
            // file.
            const UserGateway g = GatewayFrom(
                QStringLiteral(R"({"id": 140, "name": "Эхо", "charset": "%1", %2, "error": {"json": "/message"}})")
                    .arg(windows1251 ? "windows-1251" : "utf-8", placement.request)
                    .toUtf8()
                    .constData());
            for (const QString& secret : secrets) {
                // Windows-1251 has no é, so such a send would be refused while it is prepared and
                // there would be no echo to examine.
                if (windows1251 && secret.contains(QChar(u'é'))) continue;
                QStringList forms = SentFormsOf(secret, windows1251);
                const QByteArray bytes = windows1251 ? Cp1251::fromUnicode(secret) : secret.toUtf8();
                // Basic credentials encode the user name and the secret together, so base64 of the
                // secret alone would not match them. The bytes are taken in the gateway's charset,
                // as they are in the request.
                forms.append(QString::fromLatin1(("user:" + bytes).toBase64()));
                for (const bool codeless : {false, true}) {
                    SCOPED_TRACE(testing::Message() << placement.where << ", " << secret.toStdString()
                                                    << (windows1251 ? ", windows-1251" : ", utf-8")
                                                    << (codeless ? ", no status code" : ""));
                    FakeGateway fake;
                    fake.script({EchoingReply(codeless)});
                    const QString reason = sendTo(fake, g, QStringLiteral("gateway/140/key"), secret);
                    const QByteArray sent = fake.requests().value(0).bytes;
                    // Decoded in the charset it was sent in, so that letters outside ASCII can be
                    // compared with the forms.
                    const QString request = windows1251 ? Cp1251::toUnicode(sent) : QString::fromUtf8(sent);
                    // Guards the checks below against passing for nothing: if the request carried
                    // the secret in a form missing from the list, its absence from the reason
                    // would prove little.
                    EXPECT_TRUE(std::any_of(forms.begin(), forms.end(),
                                            [&](const QString& form) { return request.contains(form); }))
                        << "the request carried none of the forms: " << sent.constData();
                    EXPECT_TRUE(reason.startsWith(codeless
                                                      ? QStringLiteral("Сервер прислал строку состояния без числового "
                                                                       "кода: «")
                                                      : QStringLiteral("Шлюз «Эхо» не принял сообщение: ")))
                        << reason.toStdString();
                    // With a code the reason quotes both the gateway's error and its status line,
                    // so stars are due at least twice. Without one only the status line is quoted.
                    EXPECT_GE(reason.count(QStringLiteral("***")), codeless ? 1 : 2) << reason.toStdString();
                    for (const QString& form : forms)
                        EXPECT_FALSE(reason.contains(form)) << form.toStdString() << " in " << reason.toStdString();
                }
            }
        }
    }
}

// A secret too short to mask would have its stars spell it out amid the gateway's
// letters ("Bad Cr***d***ntials"): the gateway's text that holds it is left out with a
// note, the status line for its code, and the program's words and the gateway's name
// stay whole. A longer one is masked where it stands.
TEST_F(UserGatewaySendTest, AShortSecretWithholdsTheGatewaysTextInsteadOfGarblingIt) {
    const QString refused = QStringLiteral("Шлюз «Bearer» не принял сообщение: ");
    const QString note = QStringLiteral("; текст ответа скрыт, так как в нём есть ключ шлюза");
    // The single letter "e" also occurs in "Unauthorized", so there the status line shrinks to
    // "код 401"; "Cr" is only in the body, and the status line stays. "zq9" is short too but
    // occurs nowhere, so nothing is withheld. The five characters of T0KEN still hide the text,
    // while the six of T0KEN9 are replaced by stars in place.
    const struct {
        const char* secret;
        QByteArray reply;
        QString reason;
    } cases[] = {
        {"e", json("401 Unauthorized", R"({"message": "Bad Credentials"})").bytes,
         refused + "код ответа 401 (код 401)" + note},
        {"Cr", json("401 Unauthorized", R"({"message": "Bad Credentials"})").bytes,
         refused + "код ответа 401 (HTTP/1.1 401 Unauthorized)" + note},
        {"e", json("200 OK", R"({"status": "Denied"})").bytes,
         refused + R"(в ответе /status не равно "OK" (HTTP/1.1 200 OK))" + note},
        {"e", "HTTP/1.1 Bad Credentials\r\n\r\n",
         "Сервер прислал строку состояния без числового кода: текст ответа скрыт, так как в нём есть ключ шлюза"},
        {"T0KEN", json("401 Unauthorized", R"({"message": "Token T0KEN is not valid"})").bytes,
         refused + "код ответа 401 (HTTP/1.1 401 Unauthorized)" + note},
        {"zq9", json("401 Unauthorized", R"({"message": "Bad Credentials"})").bytes,
         refused + "Bad Credentials (HTTP/1.1 401 Unauthorized)"},
        {"T0KEN9", json("401 Unauthorized", R"({"message": "Token T0KEN9 is not valid"})").bytes,
         refused + "Token *** is not valid (HTTP/1.1 401 Unauthorized)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.constData());
        FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
        fake.script({{c.reply}});
        // Each secret overwrites the token the fixture stored, so the request is authorised with
        // the very string the reply may contain.
        EXPECT_EQ(sendTo(fake, GatewayFrom(kBearerGateway), QStringLiteral("gateway/130/token"),
                         QString::fromLatin1(c.secret))
                      .toStdString(),
                  c.reason.toStdString());
    }
}

// The charset's refusal would name the character, which is part of the secret.
TEST_F(UserGatewaySendTest, ASecretTheCharsetCannotHoldIsNamedNotShown) {
    // Replaces the fixture's token. The é is what Windows-1251 lacks.
    keyring.values.insert(QStringLiteral("gateway/130/token"), QStringLiteral("clé-secrète"));
    const UserGateway g = GatewayFrom(
        QByteArray(kBearerGateway).replace(R"("name": "Bearer",)", R"("name": "Bearer", "charset": "windows-1251",)"));
    // The refusal comes from preparing alone, with no server set up. It names the entry, "token",
    // and leaves out the character.
    EXPECT_EQ(FailureOf([&] { prepare(g); }),
              QStringLiteral("Ключ «token» шлюза «Bearer» содержит символ, которого нет в кодировке windows-1251"));
}

TEST_F(UserGatewaySendTest, AWrongNumberOrAMissingSecretStopsTheSendBeforeTheWire) {
    const UserGateway g = GatewayFrom(kBearerGateway);
    // Three digits fall short of the ten required. The token is still in the keyring at this
    // point, so the number is the only cause.
    EXPECT_EQ(FailureOf([&] { PrepareGatewaySend(g, QStringLiteral("123"), QStringLiteral("x"), secrets); }),
              QStringLiteral("Номер «123» не годится для шлюза «Bearer»: нужно от 10 до 15 цифр"));
    // Emptied only after the number check, so that each failure has a single cause.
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
    // The id can be read though the name is missing, so the catalogue can tie this file's fault to
    // gateway 131 and quote it when that code is used.
    broken.write(R"({"id": 131})");
    broken.close();
    // Both files are closed by now, which puts their contents on disk before the folder is read.
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(folder.path());
    const UserGateways gateways{catalogue, secrets, TestCa()};

    FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
    fake.script({json("200 OK", kOk)});
    LoopbackClient loopback(fake.port());
    const ProductSettings product = ProductSettings::Defaults();
    // The entries differ only in the operator code: 130 is loaded, 131 is in the broken file and
    // 132 is in no file.
    const auto input = [](int code) {
        return SendInput{kAddressBookRecipient, code, kNumber, QStringLiteral("Привет"), CaptureSendStamp()};
    };
    EXPECT_TRUE(DispatchSend(loopback.client, product, input(130), &gateways).sent());
    // The recorded address is the one asked for before the route turned it to the loopback: the
    // url's host, with 443 from its scheme.
    EXPECT_EQ(loopback.dialed->at(0).host, QStringLiteral("gateway.test"));
    EXPECT_EQ(loopback.dialed->at(0).port, 443);

    EXPECT_EQ(DispatchSend(loopback.client, product, input(131), &gateways).reason,
              QStringLiteral("Шлюз 131 не загружен: broken.json, строка 1, столбец 1: нет обязательного ключа «name»"));
    EXPECT_EQ(DispatchSend(loopback.client, product, input(132), &gateways).reason,
              QStringLiteral("Шлюза с номером 132 нет в папке ") + folder.path());
    // Without the user's gateways a send knows only the built-in ones.
    EXPECT_EQ(DispatchSend(loopback.client, product, input(130)).reason,
              QStringLiteral("Неизвестный код оператора 130: шлюза для него нет"));
    // The one connection is that of the first send. The three refusals were decided without
    // dialling.
    EXPECT_EQ(fake.connectionCount(), 1);
}

// The window's send to an entry of a gateway that did not load says why: the folder
// that could not be read, or the broken file that may hold it.
TEST_F(UserGatewaySendTest, ASendToAGatewayNotLoadedNamesTheFolderOrTheFile) {
    QTemporaryDir root;
    const QString notAFolder = root.filePath(QStringLiteral("gateways"));
    QFile file(notAFolder);
    // Opening and closing creates an empty plain file where a folder is expected, so reading the
    // folder fails.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = root.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile typo(folder + QStringLiteral("/typo.json"));
    ASSERT_TRUE(typo.open(QIODevice::WriteOnly));
    // The comma before the closing brace makes the JSON invalid. The id cannot be relied on then,
    // so the message says only that gateway 140 may be in this file, unlike a file that parses but
    // lacks a key.
    typo.write(R"({"id": 140, "name": "Опечатка",})");
    typo.close();

    const ProductSettings product = ProductSettings::Defaults();
    const SendInput input{kAddressBookRecipient, 140, kNumber, QStringLiteral("Привет"), CaptureSendStamp()};
    // The catalogue is loaded anew for each folder. A plain client with no route to a fake is
    // enough, because the reason is settled before any connection.
    const auto reasonWith = [&](const QString& gatewaysFolder) {
        const GatewayCatalogue catalogue = GatewayCatalogue::Load(gatewaysFolder);
        const UserGateways gateways{catalogue, secrets, {}};
        HttpClient client;
        return DispatchSend(client, product, input, &gateways).reason;
    };
    EXPECT_EQ(
        reasonWith(notAFolder),
        QStringLiteral("Шлюз 140 не загружен: не удаётся прочитать папку шлюзов %1: это не папка").arg(notAFolder));
    // Just the beginning is compared, up to the file's name and the line of the fault; the wording
    // of the parse error after it is left open.
    EXPECT_TRUE(reasonWith(folder).startsWith(
        QStringLiteral("Шлюза с номером 140 нет в папке %1; возможно, он в файле с ошибкой: typo.json, строка 1")
            .arg(folder)))
        << reasonWith(folder).toStdString();
}

// What the outbox tells apart in a user's gateway's send: a gateway it never reached
// (no TLS) and one that asked to be tried later (429, 503, by its rules not sent);
// any other refusal stays a failure.
TEST_F(UserGatewaySendTest, TellsAnUnreachedGatewayAndABusyOneApart) {
    const UserGateway gateway = GatewayFrom(kBearerGateway);
    // Reduces a send to a kind and the seconds to wait. The two specific exceptions are caught
    // before ZelvanoError, which would otherwise hide which of them came; the wait is filled in
    // only for a busy gateway.
    const auto outcome = [&](FakeGateway& fake) -> std::pair<QString, std::optional<int>> {
        LoopbackClient loopback(fake.port());
        try {
            PostGatewaySend(loopback.client, prepare(gateway));
        } catch (const UnreachedGatewayError&) {
            return {QStringLiteral("unreached"), std::nullopt};
        } catch (const GatewayBusyError& e) {
            return {QStringLiteral("busy"), e.retryAfterSeconds()};
        } catch (const ZelvanoError&) {
            return {QStringLiteral("failed"), std::nullopt};
        }
        return {QStringLiteral("sent"), std::nullopt};
    };
    {
        FakeGateway fake({.tls = FakeGateway::Tls::Untrusted});
        // The fake is used twice, once for the message and once for the exception's type. It needs
        // no script, since the handshake fails before any request.
        const QString reason = sendTo(fake, gateway);
        EXPECT_EQ(outcome(fake).first, QStringLiteral("unreached"));
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Не удалось установить защищённое соединение")))
            << reason.toStdString();
    }
    // Retry-After counts only with a status that means "later": 429 with it gives 30 seconds, 503
    // without it is busy with no time known, and 500 stays a failure even though it carries the
    // header.
    const struct {
        QByteArray reply;
        const char* kind;
        std::optional<int> retryAfter;
    } cases[] = {
        {"HTTP/1.1 429 Too Many Requests\r\nRetry-After: 30\r\nContent-Length: 0\r\n\r\n", "busy", 30},
        {"HTTP/1.1 503 Unavailable\r\nContent-Length: 0\r\n\r\n", "busy", std::nullopt},
        {"HTTP/1.1 500 Oops\r\nRetry-After: 30\r\nContent-Length: 0\r\n\r\n", "failed", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.constData());
        FakeGateway fake({.tls = FakeGateway::Tls::Trusted});
        fake.script({{c.reply}});
        const auto [kind, retryAfter] = outcome(fake);
        EXPECT_EQ(kind, QString::fromLatin1(c.kind));
        // Comparing the optionals keeps "no time given" apart from a wait of zero seconds.
        EXPECT_EQ(retryAfter, c.retryAfter);
    }
}
