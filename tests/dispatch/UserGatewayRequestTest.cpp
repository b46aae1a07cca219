// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserGatewayFixture.h"

#include "dispatch/UserGatewayRequest.h"
#include "support/FailureOf.h"

#include <gtest/gtest.h>

namespace {

// Compares the bytes of requests built for a user's gateway with what its file asks for. A file's
// text becomes a UserGateway, framed passes it through BuildUserGatewayRequest and
// FrameApiRequest, and the result is matched whole or in part. The cases cover the escaping each
// place needs, the charset, the refusals that come as exceptions before there are any bytes, and
// the masked form of a request. Nothing here opens a connection.
const QString kNumber = QStringLiteral("79210000000");
// Everything that could break out of where it lands.
const QString kHostile = QStringLiteral("q\"b\\c\r\nd&e=f%g{h} Ж~🙂");

// With false as its last argument FrameApiRequest writes only the path and query on the request
// line, as the expected texts below show. A refusal leaves this helper as an exception, which
// FailureOf turns into its message.
QByteArray framed(const UserGateway& g, const QString& text, const QHash<QString, QString>& secrets) {
    return FrameApiRequest(BuildUserGatewayRequest(g, kNumber, text, secrets), false);
}

}  // namespace

TEST(UserGatewayRequest, GetWithTheValuesInTheQuery) {
    // No method and no body give a GET. The secret "K 1&=" must arrive as K%201%26%3D, or its &
    // would start another parameter.
    const UserGateway g = GatewayFrom(
        R"({"id": 101, "name": "Q", "url": "https://api.example.test/sms/send?api_id={secret:key}&to={number}&msg={text}&json=1"})");
    EXPECT_EQ(framed(g, QStringLiteral("Привет, мир"), {{QStringLiteral("key"), QStringLiteral("K 1&=")}}),
              "GET /sms/send?api_id=K%201%26%3D&to=79210000000"
              "&msg=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%2C%20%D0%BC%D0%B8%D1%80&json=1 HTTP/1.1\r\n"
              "Host: api.example.test\r\n" +
                  kZelvanoAgent + "Connection: close\r\n\r\n");
}

TEST(UserGatewayRequest, PostOfAFormWithBasicAuthorization) {
    // One secret takes two spellings here: AC/1 becomes AC%2F1 in the path, where a bare slash
    // would add a segment, and stays as it is inside the Basic credentials.
    const UserGateway g = GatewayFrom(R"({"id": 102, "name": "F", "method": "POST",
        "url": "https://api.example.test:8443/Accounts/{secret:sid}/Messages.json",
        "basic_auth": ["{secret:sid}", "{secret:token}"],
        "form": [["To", "+{number}"], ["From", "Zelvano"], ["Body", "{text}"]]})");
    // In a form a space becomes "+", so the plus the file puts before the number has to be sent as
    // %2B.
    const QByteArray body = "To=%2B79210000000&From=Zelvano&Body=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82+%26+%3D";
    EXPECT_EQ(
        framed(g, QStringLiteral("Привет & ="),
               {{QStringLiteral("sid"), QStringLiteral("AC/1")}, {QStringLiteral("token"), QStringLiteral("t:ok")}}),
        "POST /Accounts/AC%2F1/Messages.json HTTP/1.1\r\n"
        "Host: api.example.test:8443\r\n"
        "Authorization: Basic " +
            QByteArray("AC/1:t:ok").toBase64() + "\r\n" + kZelvanoAgent +
            "Content-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: " +
            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

TEST(UserGatewayRequest, PostOfJsonWithABearerToken) {
    // A json body makes the request a POST without a method being named. The file's own User-Agent
    // takes the place of the program's, and doubled braces stand for literal ones: {{literal}} is
    // sent as {literal}.
    const UserGateway g = GatewayFrom(R"({"id": 103, "name": "J", "url": "http://api.example.test/v2/messages",
        "headers": [["Authorization", "Bearer {secret:token}"], ["User-Agent", "Mine/1"]],
        "json": {"to": "+{number}", "text": "{text}", "parts": [1, true, null, "{{literal}}"]}})");
    // Numbers, true and null keep their JSON types; only strings take values.
    const QByteArray body = R"({"to":"+79210000000","text":"Привет\n\"мир\"","parts":[1,true,null,"{literal}"]})";
    EXPECT_EQ(framed(g, QStringLiteral("Привет\n\"мир\""), {{QStringLiteral("token"), QStringLiteral("tok")}}),
              "POST /v2/messages HTTP/1.1\r\n"
              "Host: api.example.test\r\n"
              "Authorization: Bearer tok\r\n"
              "User-Agent: Mine/1\r\n"
              "Content-Type: application/json\r\n"
              "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

TEST(UserGatewayRequest, EscapesHostileTextForEachPlace) {
    const struct {
        const char* file;
        QByteArray expected;  // what the request must contain
    } cases[] = {
        {R"({"id": 110, "name": "U", "url": "https://x.test/s?m={text}&n={number}"})",
         "GET /s?m=q%22b%5Cc%0D%0Ad%26e%3Df%25g%7Bh%7D%20%D0%96~%F0%9F%99%82&n=79210000000 HTTP/1.1\r\n"},
        {R"({"id": 111, "name": "F", "url": "https://x.test/s", "form": [["m", "{text}"], ["n", "{number}"]]})",
         "\r\n\r\nm=q%22b%5Cc%0D%0Ad%26e%3Df%25g%7Bh%7D+%D0%96%7E%F0%9F%99%82&n=79210000000"},
        {R"({"id": 112, "name": "J", "url": "https://x.test/s", "json": {"m": "<{text}>", "n": "{number}"}})",
         "\r\n\r\n{\"m\":\"<q\\\"b\\\\c\\r\\nd&e=f%g{h} Ж~🙂>\",\"n\":\"79210000000\"}"},
        {R"({"id": 113, "name": "W", "charset": "windows-1251", "url": "https://x.test/s",
             "json": {"m": "{text}", "n": "{number}"}})",
         "\r\n\r\n{\"m\":\"q\\\"b\\\\c\\r\\nd&e=f%g{h} \\u0416~\\ud83d\\ude42\",\"n\":\"79210000000\"}"},
        {R"({"id": 114, "name": "H", "url": "https://x.test/s?n={number}", "headers": [["X-Text", "{text}"]]})",
         "\r\nX-Text: q\"b\\cd&e=f%g{h} Ж~🙂\r\n"},
    };
    for (const auto& c : cases) {
        const UserGateway g = GatewayFrom(c.file);
        // A header value may not hold a line break, so the one file with headers gets the text
        // without it. The copy is needed because remove changes the string it is called on.
        const QString text = g.headers.isEmpty() ? kHostile : QString(kHostile).remove(QStringLiteral("\r\n"));
        const QByteArray request = framed(g, text, {});
        EXPECT_TRUE(request.contains(c.expected)) << c.file << "\n" << request.constData();
    }
}

TEST(UserGatewayRequest, Windows1251EncodesInItsCodePageAndRefusesWhatItCannotHold) {
    // In this code page Ж is C6, ё is B8 and Ё is A8. The body "m=%C6%B8+%A8" is 12 bytes, the
    // Content-Length expected below.
    const UserGateway g = GatewayFrom(R"({"id": 115, "name": "W", "charset": "windows-1251",
        "url": "http://x.test/s?m={text}&n={number}", "form": [["m", "{text}"]]})");
    EXPECT_TRUE(framed(g, QStringLiteral("Жё Ё"), {}).startsWith("POST /s?m=%C6%B8%20%A8&n=79210000000 HTTP/1.1\r\n"));
    EXPECT_TRUE(
        framed(g, QStringLiteral("Жё Ё"), {})
            .endsWith("Content-Type: application/x-www-form-urlencoded; charset=windows-1251\r\nContent-Length: 12\r\n"
                      "Connection: close\r\n\r\nm=%C6%B8+%A8"));
    EXPECT_TRUE(FailureOf([&] { framed(g, QStringLiteral("🙂"), {}); }).contains(QStringLiteral("Windows-1251")));
}

TEST(UserGatewayRequest, AControlCharacterInAHeaderRefusesTheSendWithoutShowingTheValue) {
    // The text also goes into the url, where control characters are percent-encoded; the refusal
    // is therefore the header's doing.
    const UserGateway g = GatewayFrom(R"({"id": 116, "name": "H", "url": "https://x.test/s?m={text}&n={number}",
        "headers": [["Authorization", "Bearer {secret:token}"], ["X-Note", "{text}"]]})");
    const QString refused = QStringLiteral("содержит управляющий символ (перевод строки, табуляцию, ESC или другой)");
    // A bare CR or LF is refused like the pair, and so are NUL, tab, ESC, DEL and 0x9B, a control
    // character above ASCII.
    const struct {
        QString token;
        QString text;
        const char* header;
    } cases[] = {
        {QStringLiteral("SECRET\r\nX-Evil: 1"), QStringLiteral("ok"), "Authorization"},
        {QStringLiteral("SECRET\nX"), QStringLiteral("ok"), "Authorization"},
        {QStringLiteral("SECRET"), QStringLiteral("hi\rX-Evil: 1"), "X-Note"},
        {QStringLiteral("SECRET"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "X-Note"},
        {QStringLiteral("SECRET"), QStringLiteral("a\x1b]0;pwned\x07b"), "X-Note"},
        {QStringLiteral("SEC\tRET"), QStringLiteral("ok"), "Authorization"},
        {QStringLiteral("SECRET"), QStringLiteral("a\x7f"), "X-Note"},
        {QStringLiteral("SECRET"), QStringLiteral("a") + QChar(0x9B) + QStringLiteral("2J"), "X-Note"},
    };
    for (const auto& c : cases) {
        const QString failure = FailureOf([&] { framed(g, c.text, {{QStringLiteral("token"), c.token}}); });
        // Comparing the whole message proves that it names the header and shows nothing of the
        // value.
        EXPECT_EQ(failure, QStringLiteral("Значение заголовка %1 шлюза «H» ").arg(QLatin1String(c.header)) + refused);
    }
}

TEST(UserGatewayRequest, ABasicUserNameWithAColonIsRefused) {
    // Basic credentials are split at their first colon: user "a:b" with password "p" would be read
    // as user "a" with password "b:p". A colon in the password does no harm.
    const UserGateway g = GatewayFrom(R"({"id": 117, "name": "B", "url": "https://x.test/s?m={text}&n={number}",
        "basic_auth": ["{secret:user}", "{secret:password}"]})");
    EXPECT_EQ(FailureOf([&] {
                  framed(g, QStringLiteral("x"),
                         {{QStringLiteral("user"), QStringLiteral("a:b")},
                          {QStringLiteral("password"), QStringLiteral("p")}});
              }),
              QStringLiteral("Имя для Basic-авторизации шлюза «B» содержит «:»"));
}

TEST(UserGatewayRequest, TheMaskedRequestShowsNoSecret) {
    const UserGateway g = GatewayFrom(R"({"id": 118, "name": "M",
        "url": "https://x.test/a/{secret:sid}/s?key={secret:key}&n={number}",
        "headers": [["X-Key", "k={secret:key}"]], "basic_auth": ["{secret:sid}", "{secret:password}"],
        "json": {"from": "{secret:from}", "text": "{text}"}})");
    // No secrets are passed in, so this form can be built without a keyring. The stars are not
    // percent-encoded, and the Basic credentials are hidden as a whole instead of being encoded
    // from stars.
    const QByteArray masked =
        FrameApiRequest(BuildMaskedUserGatewayRequest(g, kNumber, QStringLiteral("Привет")), false);
    // Content-Length counts this masked body, not the one a real send would have.
    const QByteArray body = R"({"from":"***","text":"Привет"})";
    EXPECT_EQ(masked,
              "POST /a/***/s?key=***&n=79210000000 HTTP/1.1\r\n"
              "Host: x.test\r\n"
              "X-Key: k=***\r\n"
              "Authorization: Basic ***\r\n" +
                  kZelvanoAgent + "Content-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

TEST(UserGatewayRequest, TheMessageIsTrimmedWithLfLineBreaks) {
    // CR LF counts as one break, so "Раз" and "два" end up one LF apart, and a lone CR becomes LF
    // too. Spaces, tabs and breaks at both ends go.
    EXPECT_EQ(UserGatewayMessage(QStringLiteral(" \r\n\tРаз\r\nдва\rтри\n\r\n ")), QStringLiteral("Раз\nдва\nтри"));
}
