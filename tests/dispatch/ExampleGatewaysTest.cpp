// SPDX-License-Identifier: GPL-3.0-or-later
// The three example gateways the program ships, replayed against a loopback HTTPS
// fake of each service that checks the request as the service's public API
// documentation describes it, and answers as the documentation shows:
// - SMS.ru, sms.ru/api/send: GET /sms/send with api_id, to, msg (UTF-8) and json=1;
//   a JSON reply whose "status" is "OK", or "ERROR" with "status_text";
// - Twilio, "Create a Message resource": POST /2010-04-01/Accounts/{AccountSid}/Messages.json,
//   HTTP Basic with the Account SID and the Auth Token, a form with To, From and Body;
//   201 Created, or an error object with "code", "message", "more_info" and "status";
// - Telnyx, "Send a message": POST /v2/messages, "Authorization: Bearer <API key>",
//   a JSON object with from, to and text; 200 with "data", or "errors" with "detail".

#include "UserGatewayFixture.h"
#include "support/FakeGateway.h"
#include "support/LoopbackClient.h"

#include "dispatch/UserGatewaySend.h"
#include "gateways/GatewaySecrets.h"
#include "support/FailureOf.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Loads each example gateway from its file, sends one text through it and checks both the failure
// message and the request that arrived. The fixture holds the fake service and the stored user
// values, and its send() makes a new client for each call. A test has to store the values and
// script the replies before it sends, because the replies are used in order, one per send. The
// first request is then split by parsed() into line, headers and body.
const QString kNumber = QStringLiteral("79210000000");
// The text mixes Cyrillic, spaces and an ampersand. An ampersand left unescaped would end the
// value early in a query or form, so a full match shows that the escaping works.
const QString kText = QStringLiteral("Привет! Встречаемся в 7 & не опаздывай");

struct Request {
    QByteArray line;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Header names are matched without regard to case, as HTTP requires. The first match wins, and
    // a missing header gives an empty value.
    QByteArray header(const char* name) const {
        for (const auto& [n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
        return {};
    }
};

// Splits at the first blank line. Cutting at '\n' leaves a '\r' on each line, which trimmed()
// removes, and a header is cut at its first colon only, so a value may hold colons. The body
// starts 4 bytes after the found position, past the two line breaks.
Request parsed(const QByteArray& bytes) {
    Request r;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    QList<QByteArray> lines = bytes.left(end).split('\n');
    r.line = lines.takeFirst().trimmed();
    for (const QByteArray& l : lines) {
        const qsizetype colon = l.indexOf(':');
        r.headers.append({l.left(colon), l.mid(colon + 1).trimmed()});
    }
    r.body = bytes.mid(end + 4);
    return r;
}

// The length is taken from the UTF-8 bytes, so a Cyrillic letter in the JSON counts as two.
FakeGateway::Reply reply(const QByteArray& status, const QByteArray& json) {
    return {"HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
            QByteArray::number(json.size()) + "\r\n\r\n" + json};
}

class ExampleGatewaysTest : public testing::Test {
protected:
    // Reads the file from an examples folder fixed at build time, and shows the reader's reason in
    // the test output if it yields no gateway.
    UserGateway example(const char* file) {
        const GatewayFileResult read =
            ReadGatewayFile(QStringLiteral(ZELVANO_GATEWAY_EXAMPLES "/") + QLatin1String(file));
        EXPECT_TRUE(read.gateway) << read.problem.reason.toStdString();
        return *read.gateway;
    }
    // Sends the text through the example against the fake; the failure, or empty.
    QString send(const UserGateway& g) {
        LoopbackClient loopback(fake.port());
        const QString failure = FailureOf(
            [&] { PostGatewaySend(loopback.client, PrepareGatewaySend(g, kNumber, kText, secrets, TestCa())); });
        // The client must ask for the gateway's own host on the HTTPS port, even though the
        // connection ends at the local fake. As the client is new, the first dial belongs to this
        // send.
        EXPECT_EQ(loopback.dialed->at(0).host, g.host);
        EXPECT_EQ(loopback.dialed->at(0).port, 443);
        // FailureOf returns a marker text when nothing was thrown; it becomes an empty string so
        // that tests can compare a success with QString().
        return failure == QLatin1String("<no failure>") ? QString() : failure;
    }

    // The fake speaks TLS, which goes with the TestCa() that send() passes on.
    FakeGateway fake{{.tls = FakeGateway::Tls::Trusted}};
    GatewaySecrets secrets{{}};
};

}  // namespace

TEST_F(ExampleGatewaysTest, SmsRuGetsWithTheKeyInTheQueryAndReadsTheJsonStatus) {
    secrets.Store(101, QStringLiteral("api_id"), QStringLiteral("A3CA597E-3ACF-4E7D-82EE-CF82B52B1A8B"));
    const UserGateway g = example("sms-ru.json");
    // Both replies are 200 OK, so the HTTP code cannot tell success from refusal. The outer
    // "status" in the JSON decides, and "status_text" supplies the reason.
    fake.script({reply("200 OK", R"({"status": "OK", "status_code": 100, "sms": {"79210000000": {"status": "OK",
                                    "status_code": 100, "sms_id": "000000-10000000"}}, "balance": 4122.56})"),
                 reply("200 OK", R"({"status": "ERROR", "status_code": 200, "status_text": "Неправильный api_id"})")});
    EXPECT_EQ(send(g), QString());
    EXPECT_EQ(send(g), QStringLiteral("Шлюз «SMS.ru» не принял сообщение: Неправильный api_id (HTTP/1.1 200 OK)"));

    const Request r = parsed(fake.requests().at(0).bytes);
    ASSERT_TRUE(r.line.startsWith("GET /sms/send?") && r.line.endsWith(" HTTP/1.1")) << r.line.constData();
    EXPECT_EQ(r.header("Host"), "sms.ru");
    // Cuts out the query alone: "GET /sms/send?" is 14 characters long and " HTTP/1.1" at the end
    // is 9.
    const QUrlQuery query(QString::fromLatin1(r.line.mid(14, r.line.size() - 14 - 9)));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("api_id")), QStringLiteral("A3CA597E-3ACF-4E7D-82EE-CF82B52B1A8B"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("to")), kNumber);
    // FullyDecoded turns all the percent escapes back into characters, so an ampersand sent as %26
    // compares equal to the one in the text.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("msg"), QUrl::FullyDecoded), kText);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("json")), QStringLiteral("1"));
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(ExampleGatewaysTest, TwilioPostsAFormWithBasicAuthAndWants201) {
    secrets.Store(102, QStringLiteral("account_sid"), QStringLiteral("ACXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"));
    secrets.Store(102, QStringLiteral("auth_token"), QStringLiteral("your_auth_token"));
    secrets.Store(102, QStringLiteral("from"), QStringLiteral("+15005550006"));
    const UserGateway g = example("twilio.json");
    // The second reply is a 200 with a sid and still fails, because this gateway takes 201 alone
    // as success. It has no "message", so the reason falls back to the code, while the third
    // reply's own message is shown.
    fake.script({reply("201 Created", R"({"sid": "SMXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "status": "queued"})"),
                 reply("200 OK", R"({"sid": "SMXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"})"),
                 reply("400 Bad Request",
                       R"({"code": 21211, "message": "The 'To' number 79210000000 is not a valid phone number.",
                                             "more_info": "https://www.twilio.com/docs/errors/21211", "status": 400})")});
    EXPECT_EQ(send(g), QString());
    EXPECT_EQ(send(g), QStringLiteral("Шлюз «Twilio» не принял сообщение: код ответа 200 (HTTP/1.1 200 OK)"));
    EXPECT_EQ(send(g), QStringLiteral("Шлюз «Twilio» не принял сообщение: The 'To' number 79210000000 is not a "
                                      "valid phone number. (HTTP/1.1 400 Bad Request)"));

    const Request r = parsed(fake.requests().at(0).bytes);
    EXPECT_EQ(r.line, "POST /2010-04-01/Accounts/ACXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX/Messages.json HTTP/1.1");
    EXPECT_EQ(r.header("Host"), "api.twilio.com");
    EXPECT_EQ(r.header("Authorization"),
              "Basic " + QByteArray("ACXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX:your_auth_token").toBase64());
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.header("Content-Length").toInt(), r.body.size());
    // A form writes a space as '+', which QUrlQuery does not decode, so it is replaced first. A
    // real plus arrives as %2B and is untouched, which is why "+79210000000" survives.
    QUrlQuery form(QString::fromLatin1(r.body).replace(QLatin1Char('+'), QLatin1Char(' ')));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("To"), QUrl::FullyDecoded), QStringLiteral("+79210000000"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("From"), QUrl::FullyDecoded), QStringLiteral("+15005550006"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded), kText);
}

TEST_F(ExampleGatewaysTest, TelnyxPostsJsonWithABearerToken) {
    secrets.Store(103, QStringLiteral("api_key"), QStringLiteral("KEY0123456789ABCDEF"));
    secrets.Store(103, QStringLiteral("from"), QStringLiteral("+15551234567"));
    const UserGateway g = example("telnyx.json");
    // The refusal carries both a "title" and a "detail" inside the "errors" array; the message
    // shown to the user must be the detail.
    fake.script({reply("200 OK", R"({"data": {"record_type": "message", "id": "40385f64-5717-4562-b3fc-2c963f66afa6",
                                    "to": [{"phone_number": "+79210000000", "status": "queued"}]}})"),
                 reply("422 Unprocessable Entity", R"({"errors": [{"code": "40310", "title": "Invalid 'to' address",
                                                      "detail": "The 'to' address should be in +E.164 format."}]})")});
    EXPECT_EQ(send(g), QString());
    EXPECT_EQ(send(g), QStringLiteral("Шлюз «Telnyx» не принял сообщение: The 'to' address should be in +E.164 "
                                      "format. (HTTP/1.1 422 Unprocessable Entity)"));

    const Request r = parsed(fake.requests().at(0).bytes);
    EXPECT_EQ(r.line, "POST /v2/messages HTTP/1.1");
    EXPECT_EQ(r.header("Host"), "api.telnyx.com");
    EXPECT_EQ(r.header("Authorization"), "Bearer KEY0123456789ABCDEF");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    // The body is parsed rather than compared as text, so the order of its members and the way
    // letters are escaped do not matter.
    const JsonValue body = ParseJson(QString::fromUtf8(r.body));
    EXPECT_EQ(body.member(QStringLiteral("from"))->text, QStringLiteral("+15551234567"));
    // The number is passed to the send without a plus, so the plus here comes from the gateway's
    // own template.
    EXPECT_EQ(body.member(QStringLiteral("to"))->text, QStringLiteral("+79210000000"));
    EXPECT_EQ(body.member(QStringLiteral("text"))->text, kText);
}
