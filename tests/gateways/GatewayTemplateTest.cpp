// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewayTemplate.h"

#include "support/FailureOf.h"

#include <gtest/gtest.h>

TEST(GatewayTemplate, SubstitutesPlaceholdersAndKeepsDoubledBraces) {
    // The text and the secret contain braces themselves. They must come out as they are, which
    // shows that a value put in is not searched for placeholders again.
    const TemplateValues values{
        QStringLiteral("79210000000"), QStringLiteral("{text}"), {{QStringLiteral("api_key"), QStringLiteral("K}{")}}};
    // A doubled brace yields one literal brace, so the first part renders as {"to":
    // "+79210000000"}.
    const GatewayTemplate t =
        GatewayTemplate::Parse(QStringLiteral("{{\"to\": \"+{number}\"}} {text}/{secret:api_key}/{secret:api_key}"));
    EXPECT_EQ(t.Render(values), QStringLiteral("{\"to\": \"+79210000000\"} {text}/K}{/K}{"));
    // Only what is put in passes through the escaping; the literal text stays.
    EXPECT_EQ(t.Render(values, [](const QString& v) { return QLatin1Char('<') + v + QLatin1Char('>'); }),
              QStringLiteral("{\"to\": \"+<79210000000>\"} <{text}>/<K}{>/<K}{>"));
    // The template uses the secret twice, but its name is listed once.
    EXPECT_EQ(t.secretNames(), QStringList{QStringLiteral("api_key")});
    EXPECT_TRUE(t.uses(TemplatePiece::Kind::Number));
    EXPECT_FALSE(GatewayTemplate::Parse(QStringLiteral("plain {{}}")).hasPlaceholders());
}

// The reasons are matched by their beginning. In "{{number}" the first two characters make a
// literal brace, so the closing one is left without a partner and is reported as single.
TEST(GatewayTemplate, RefusesAnyOtherUseOfBraces) {
    const struct {
        const char* source;
        const char* reason;
    } cases[] = {
        {"{name}", "неизвестная подстановка «{name}»"},
        {"{Number}", "неизвестная подстановка «{Number}»"},
        {"{ text}", "неизвестная подстановка «{ text}»"},
        {"{secret:}", "имя ключа в «{secret:}»"},
        {"{secret:api-key}", "имя ключа в «{secret:api-key}»"},
        {"{secret:ключ}", "имя ключа"},
        {"a { b", "«{» без «}»"},
        {"a } b", "одиночная «}»"},
        {"{{number}", "одиночная «}»"},
        {"}", "одиночная «}»"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FailureOf([&] {
                        GatewayTemplate::Parse(QString::fromUtf8(c.source));
                    }).startsWith(QString::fromUtf8(c.reason)))
            << c.source;
    // 64 characters is the longest secret name accepted; the next check shows 65 being refused.
    EXPECT_EQ(
        FailureOf([] { GatewayTemplate::Parse(QStringLiteral("{secret:%1}").arg(QString(64, QLatin1Char('a')))); }),
        QStringLiteral("<no failure>"));
    EXPECT_NE(
        FailureOf([] { GatewayTemplate::Parse(QStringLiteral("{secret:%1}").arg(QString(65, QLatin1Char('a')))); }),
        QStringLiteral("<no failure>"));
}

TEST(GatewayTemplate, AMissingSecretIsNamedNeverGuessed) {
    // Rendering with no values has to throw. Otherwise the result would be "Bearer " with nothing
    // after it.
    const GatewayTemplate t = GatewayTemplate::Parse(QStringLiteral("Bearer {secret:token}"));
    EXPECT_EQ(FailureOf([&] { t.Render({}); }), QStringLiteral("не задан ключ «token»"));
}
