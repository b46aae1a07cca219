// SPDX-License-Identifier: GPL-3.0-or-later
#include "GatewayCases.h"

#include "dispatch/DispatchSend.h"
#include "dispatch/FormEncode.h"
#include "dispatch/GatewayRequest.h"
#include "net/HttpClient.h"

#include <gtest/gtest.h>

namespace {

// Checks the request built for a recipient kind and gateway code: its form, URL, referer, body
// line and extras. The helper feeds MakeGatewayRequest the message twice, as typed and as trimmed
// and encoded text; the body carries the second while its length fields count the first. Full
// expectations come from GatewayCases, and smaller tests cover short numbers, long texts and other
// dates. A pair with no gateway yields an empty optional, and BuildGatewayRequest, which also
// fills a client and a body list, then leaves both untouched.
std::optional<GatewayRequest> make(int kind, int code, const QString& number, const QString& message,
                                   const SendStamp& stamp = CaseStamp()) {
    return MakeGatewayRequest(TestProduct(), kind, code, number, message, FormEncode(TrimMessage(message)), stamp);
}

}  // namespace

TEST(GatewayRequest, EveryGatewayGetsItsUrlRefererBodyAndExtras) {
    for (const GatewayCase& c : GatewayCases()) {
        SCOPED_TRACE(c.code);
        const auto r = make(c.kind, c.code, QLatin1String(kCaseNumber), QString::fromUtf8(kCaseMessage));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->targetUrl, QStringLiteral("http://%1%2").arg(QLatin1String(c.host), QLatin1String(c.target)));
        EXPECT_EQ(r->referer, QLatin1String(c.referer));
        EXPECT_EQ(r->bodyLine, QLatin1String(c.body));
        // Rows without a cookie are compared as well, so one sent to a gateway that expects none
        // fails too.
        EXPECT_EQ(r->extraHeaderLine, c.cookie ? QStringLiteral("Cookie: X=NOSESSION") : QString());
        EXPECT_EQ(r->followUp, c.followUp);
    }
}

TEST(GatewayRequest, TheFormsTieToTheirCodes) {
    using F = GatewayForm;
    const F expected[] = {F::MtsSpbForm,    F::MtsCgiForm,     F::MtsSpbForm,  F::MtsSpbForm,   F::MtsSpbForm,
                          F::MegafonNwForm, F::MegafonMskForm, F::BeelineForm, F::KyivstarForm, F::KyivstarForm,
                          F::KyivstarForm,  F::KyivstarForm,   F::MtsCgiForm,  F::MtsNskForm};
    // Codes start at 1 and the array at 0, so code 14 reads expected[13]; a new code needs the
    // bound and the array extended together.
    for (int code = 1; code <= 14; ++code) EXPECT_EQ(GatewayFormFor(1, code), expected[code - 1]) << code;
    EXPECT_EQ(GatewayFormFor(1000, 0), F::MtsSpbForm);
    // Kind 1000 has one form whatever the code; with kind 1, code 7 would be MegafonMskForm.
    EXPECT_EQ(GatewayFormFor(1000, 7), F::MtsSpbForm);
}

TEST(GatewayRequest, TheFixedTextsOfTheMegafonMoscowFormAreTheEncodedLabelAndButton) {
    const QString body = make(1, 7, QStringLiteral("70001234567"), QStringLiteral("x"))->bodyLine;
    // Spells out in readable text what the case table holds as percent bytes. The neighbouring
    // field names make sure that the whole value is matched.
    EXPECT_TRUE(body.contains("&mlength=" + FormEncode(QStringLiteral("(максимум 160 символов):")) + "&message="));
    EXPECT_TRUE(body.endsWith("&send=" + FormEncode(QStringLiteral("Отправить"))));
}

TEST(GatewayRequest, KnownMessagesGiveKnownBodies) {
    struct Case {
        int code;
        const char* number;
        const char* message;
        const char* body;
    };
    // Counts cover the text as typed: "Привет " gives 7, and the text of code 9 gives 1 + 5 + 2 =
    // 8 though only five characters are sent. A number too short to split leaves the later part
    // empty: 700 gives prefix=700 and a blank addr.
    const Case cases[] = {
        {1, "70001234567", "Привет ",
         "To=70001234567&Msg=%CF%F0%E8%E2%E5%F2&count=7&SMSHour=9&SMSMinute=5&SMSDay=15&SMSMonth=11&SMSYear=2002"},
        {1, "70001234567", "a",
         "To=70001234567&Msg=a&count=1&SMSHour=9&SMSMinute=5&SMSDay=15&SMSMonth=11&SMSYear=2002"},
        {9, "380501234567", " a&b=c\r\n", "to_addr=380501234567&dcs=0&new_body=a%26b%3Dc&len=8"},
        {14, "12345", "x",
         "fnum=12345&To=12345&Msg=x&count=159&countR=69&Hour=9&Min=5&Day=15&Mon=11&Year=2002"
         "&DelayHour=9&DelayMin=5&DelayDay=15&DelayMon=11&DelayYear=2002"},
        {7, "700", "x", "prefix=700&addr=&mlength="},
        {8, "7000", "x", "phone=&number_sms=number_sms_send&prf=7000&termtype=G&message=x&translit=&x=5&y=4"},
    };
    for (const Case& c : cases) {
        const QString body = make(1, c.code, QLatin1String(c.number), QString::fromUtf8(c.message))->bodyLine;
        EXPECT_TRUE(body.startsWith(QLatin1String(c.body))) << c.code << ' ' << body.toStdString();
    }
}

TEST(GatewayRequest, LengthsCountTheUntrimmedTextAndGoNegative) {
    // 199 letters and a space make 200 typed characters: 160 - 200 = -40 and 70 - 200 = -130.
    // Counting the trimmed text would give -39 and -129.
    const QString long200 = QString(199, QLatin1Char('a')) + QLatin1Char(' ');
    const QString body = make(1, 14, QStringLiteral("70001234567"), long200)->bodyLine;
    EXPECT_TRUE(body.startsWith(QStringLiteral("fnum=7000123&To=70001234567&Msg=") + QString(199, QLatin1Char('a')) +
                                QStringLiteral("&count=-40&countR=-130&")))
        << body.toStdString();
    EXPECT_TRUE(
        body.contains(QStringLiteral("&Hour=9&Min=5&Day=15&Mon=11&Year=2002&DelayHour=9&DelayMin=5&"
                                     "DelayDay=15&DelayMon=11&DelayYear=2002")));
}

TEST(GatewayRequest, NumbersOfTheStampHaveNoLeadingZeros) {
    // Chosen for its single-digit values: 00:07 on 8 January gives Hour=0, Min=7, Mon=1 and, for
    // the next day, Day=9.
    const SendStamp stamp = CaptureSendStamp(QDateTime(QDate(2009, 1, 8), QTime(0, 7)));
    EXPECT_TRUE(make(1, 2, QStringLiteral("7"), QStringLiteral("x"), stamp)
                    ->bodyLine.endsWith(QStringLiteral("&Hour=0&Min=7&Day=9&Mon=1&Year=2009&Lang=2")));
}

TEST(GatewayRequest, TheDevelopersEntryIgnoresTheNumberAndTheCode) {
    const auto a = make(1000, 0, QStringLiteral("70001234567"), QStringLiteral("x"));
    // The stars would show up in the body if the given number were used instead of
    // DevelopersNumber.
    const auto b = make(1000, 7, QStringLiteral("***********"), QStringLiteral("x"));
    EXPECT_EQ(a->bodyLine, b->bodyLine);
    EXPECT_TRUE(a->bodyLine.startsWith(QStringLiteral("To=79990001122&Msg=x&")));
}

TEST(GatewayRequest, NoGatewayServesOtherKindsOrCodes) {
    // The kinds lie next to the served 1 and 1000, and codes 0 and 15 next to the served range 1
    // to 14.
    const std::pair<int, int> unserved[] = {{0, 1}, {2, 1}, {999, 1}, {1, 0}, {1, 15}, {1, -1}};
    for (const auto& [kind, code] : unserved) {
        EXPECT_FALSE(make(kind, code, QStringLiteral("7"), QStringLiteral("x")).has_value()) << kind << '/' << code;
        EXPECT_FALSE(GatewayFormFor(kind, code).has_value());
    }
}

TEST(GatewayRequest, TheBuildPutsRefererBodyAndCookieOnTheClient) {
    HttpClient client;
    // Earlier values make the difference visible: the referer is replaced, while the cookie is
    // appended after the headers already there.
    client.Request.Referer = QStringLiteral("http://earlier/");
    client.Request.ExtraHeaders = {QStringLiteral("X-Before: 1")};
    QStringList body;
    const auto r = BuildGatewayRequest(TestProduct(), 1, 7, QStringLiteral("70001234567"), QStringLiteral("x"),
                                       QStringLiteral("x"), CaseStamp(), body, client);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(client.Request.Referer, QStringLiteral("http://msk.megafon.test/rus/sms.xpml"));
    EXPECT_EQ(client.Request.ExtraHeaders,
              QStringList({QStringLiteral("X-Before: 1"), QStringLiteral("Cookie: X=NOSESSION")}));
    EXPECT_EQ(body, QStringList{r->bodyLine});

    // A recipient no gateway serves leaves everything as it was.
    EXPECT_FALSE(BuildGatewayRequest(TestProduct(), 1, 15, QStringLiteral("7"), QStringLiteral("x"),
                                     QStringLiteral("x"), CaseStamp(), body, client));
    EXPECT_EQ(client.Request.Referer, QStringLiteral("http://msk.megafon.test/rus/sms.xpml"));
    EXPECT_EQ(body.size(), 1);
    EXPECT_EQ(client.Request.ExtraHeaders.size(), 2);
}
