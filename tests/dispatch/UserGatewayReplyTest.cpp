// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserGatewayFixture.h"

#include "dispatch/UserGatewayReply.h"

#include <gtest/gtest.h>

namespace {

// Runs JudgeGatewayReply on replies built in memory, so no socket is involved. A gateway's rules
// are written as JSON text and parsed by withRules through GatewayFrom; the reply comes from a
// status and a body, and the verdict's sent flag and reason are checked. The made-up status line
// holds the code because the reasons quote that line in brackets. The body is a C string, so it
// ends at the first zero byte.
HttpReply reply(int status, const char* body) {
    HttpReply r;
    r.statusCode = status;
    r.statusLine = QStringLiteral("HTTP/1.1 %1 Status").arg(status);
    r.body = QByteArray(body);
    return r;
}

// The object is left open on purpose: withRules adds the rules and the closing brace.
const char* const kStart = R"({"id": 120, "name": "R", "url": "https://x.test/s?n={number}&m={text}")";

// The rules must be empty or begin with a comma, since they are glued right after the url. Text
// that does not parse makes GatewayFrom throw, which fails the test.
UserGateway withRules(const char* rules) { return GatewayFrom((QByteArray(kStart) + rules + "}").constData()); }

}  // namespace

TEST(UserGatewayReply, EveryRuleGivenMustHold) {
    // With no success rule, as in plain below, 200 and 299 count as sent while 302 and 500 do not.
    const UserGateway strict = withRules(R"(, "success": {"status": [201, 202], "json": {"/status": "OK",
        "/sms/0/code": 100}, "contains": "queued"}, "error": {"json": "/error/text"})");
    const UserGateway plain = withRules("");
    // The rows hold references to strict and plain, so both must outlive the table. JSON values
    // compare by type and value: 100.0 equals 100, but the string "100" does not. A reason found
    // at /error/text wins over the failed rule, even when it is the number 207; a null there falls
    // back to the rule's own words.
    const struct {
        const UserGateway& gateway;
        HttpReply reply;
        const char* reason;  // null: sent
    } cases[] = {
        {plain, reply(200, ""), nullptr},
        {plain, reply(299, "whatever"), nullptr},
        {plain, reply(302, ""), "Шлюз «R» не принял сообщение: код ответа 302 (HTTP/1.1 302 Status)"},
        {plain, reply(500, "{}"), "Шлюз «R» не принял сообщение: код ответа 500 (HTTP/1.1 500 Status)"},
        {strict, reply(201, R"({"status": "OK", "sms": [{"code": 100.0}], "note": "queued"})"), nullptr},
        {strict, reply(200, R"({"status": "OK", "sms": [{"code": 100}], "note": "queued"})"),
         "Шлюз «R» не принял сообщение: код ответа 200 (HTTP/1.1 200 Status)"},
        {strict, reply(202, R"({"status": "ERROR", "sms": [{"code": 100}], "note": "queued"})"),
         "Шлюз «R» не принял сообщение: в ответе /status = \"ERROR\" вместо \"OK\" (HTTP/1.1 202 Status)"},
        {strict, reply(202, R"({"status": "OK", "sms": [], "note": "queued"})"),
         "Шлюз «R» не принял сообщение: в ответе нет /sms/0/code (HTTP/1.1 202 Status)"},
        {strict, reply(202, R"({"status": "OK", "sms": [{"code": "100"}], "note": "queued"})"),
         "Шлюз «R» не принял сообщение: в ответе /sms/0/code = \"100\" вместо 100 (HTTP/1.1 202 Status)"},
        {strict, reply(202, R"({"status": "OK", "sms": [{"code": 100}]})"),
         "Шлюз «R» не принял сообщение: в ответе нет текста «queued» (HTTP/1.1 202 Status)"},
        {strict, reply(202, "<html>OK queued</html>"),
         "Шлюз «R» не принял сообщение: ответ не в формате JSON (HTTP/1.1 202 Status)"},
        // The reason the gateway gives, where the file points to it.
        {strict, reply(400, R"({"error": {"text": "Неверный номер"}})"),
         "Шлюз «R» не принял сообщение: Неверный номер (HTTP/1.1 400 Status)"},
        {strict, reply(202, R"({"status": "ERROR", "error": {"text": 207}})"),
         "Шлюз «R» не принял сообщение: 207 (HTTP/1.1 202 Status)"},
        {strict, reply(400, R"({"error": {"text": null}})"),
         "Шлюз «R» не принял сообщение: код ответа 400 (HTTP/1.1 400 Status)"},
        // What the server wrote cannot steer a terminal or flood a dialog.
        {strict, reply(400, "{\"error\": {\"text\": \"\\u001b[31mred\\n\\u009bdone\"}}"),
         "Шлюз «R» не принял сообщение: [31mred done (HTTP/1.1 400 Status)"},
    };
    for (const auto& c : cases) {
        const GatewayVerdict verdict = JudgeGatewayReply(c.gateway, c.reply);
        EXPECT_EQ(verdict.sent, c.reason == nullptr) << c.reply.body.constData();
        EXPECT_EQ(verdict.reason, c.reason ? QString::fromUtf8(c.reason) : QString()) << c.reply.body.constData();
    }
    // A thousand letters from the server must be cut: the whole reason, the fixed words and the
    // status line included, stays under 400 characters.
    const QByteArray longText = "{\"error\": {\"text\": \"" + QByteArray(1000, 'x') + "\"}}";
    EXPECT_LT(JudgeGatewayReply(strict, reply(400, longText.constData())).reason.size(), 400);
}

TEST(UserGatewayReply, ReadsAWindows1251ReplyInItsCodePage) {
    // The escaped bytes below are "Принято" in Windows-1251, one byte a letter from CF to EE.
    const UserGateway g = withRules(R"(, "charset": "windows-1251", "success": {"contains": "Принято"})");
    EXPECT_TRUE(JudgeGatewayReply(g, reply(200, "\xCF\xF0\xE8\xED\xFF\xF2\xEE")).sent);
    EXPECT_FALSE(JudgeGatewayReply(g, reply(200, "Принято")).sent);  // UTF-8 bytes are not the word here
}

// A gateway that echoes the request's JSON body inside a string: written back as JSON,
// the key would be escaped twice, a form the mask alone does not know.
TEST(UserGatewayReply, MasksAKeyInsideAValueItWritesBackAsJson) {
    const UserGateway g = withRules(R"(, "success": {"json": {"/status": "OK"}}, "error": {"json": "/error"})");
    // The key holds a quote and a backslash, the two characters whose JSON escaping changes its
    // spelling at each level of nesting.
    const SecretMask mask(g, {QStringLiteral("Pw\"x\\SECRET99")});
    // Parsed once, the echo value is {"k":"Pw\"x\\SECRET99"}, with the key escaped a single time.
    // Writing that value back as JSON doubles the escapes.
    const char* const echo = R"({"echo": "{\"k\":\"Pw\\\"x\\\\SECRET99\"}"})";
    const struct {
        const char* what;
        HttpReply reply;
    } cases[] = {
        {"a value other than expected", reply(200, (QByteArray(R"({"status": )") + echo + "}").constData())},
        {"the refusal's reason", reply(400, (QByteArray(R"({"error": )") + echo + "}").constData())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GatewayVerdict verdict = JudgeGatewayReply(g, c.reply, mask);
        EXPECT_FALSE(verdict.sent);
        EXPECT_FALSE(verdict.reason.contains(QLatin1String("SECRET99"))) << verdict.reason.toStdString();
        // Stars in place of the key, with the quotes around them escaped once, show that the rest
        // of the echoed value survives the masking.
        EXPECT_TRUE(verdict.reason.contains(QLatin1String(R"({\"k\":\"***\"})"))) << verdict.reason.toStdString();
    }
}
