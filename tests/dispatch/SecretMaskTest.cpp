// SPDX-License-Identifier: GPL-3.0-or-later
// What the gateway writes back, as an error may quote it: every form of a key masked,
// a short key's text withheld.

#include "UserGatewayFixture.h"

#include "dispatch/SecretMask.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of gateway replies through SecretMask and compares what may be quoted from each.
// Two gateways are built from JSON that differs only in the charset, since that decides the bytes
// a key takes in a request. Each row makes its own mask from a gateway, the keys and, in one case,
// a Basic token, then calls quote() once on the text.
const char* const kUtf8 = R"({"id": 120, "name": "G", "url": "https://x.test/s?k={secret:k}&n={number}&m={text}"})";
// The key Ключ=1 starts %CA%EB in a request of this gateway and %D0%9A in one of the other.
const char* const kWindows1251 =
    R"({"id": 120, "name": "G", "url": "https://x.test/s?k={secret:k}&n={number}&m={text}", "charset": "windows-1251"})";

}  // namespace

// Longer keys have to be replaced first. With secret1 before secret12, the text "secret1 secret12"
// would end as "*** ***2". Likewise abcdefgh goes before the short key cd is looked for, so "x
// abcdefgh" becomes "x ***" and is not withheld.
TEST(SecretMask, MasksEveryFormAndWithholdsWhatHoldsAShortKey) {
    const UserGateway utf8 = GatewayFrom(kUtf8);
    const UserGateway windows1251 = GatewayFrom(kWindows1251);
    const struct {
        const char* what;
        // A reference, so the gateways above must outlive the table.
        const UserGateway& gateway;
        QStringList secrets;
        QString basic;
        QString text;
        // No value means the whole text is withheld, which is not the same as an empty quote.
        std::optional<QString> quoted;
    } cases[] = {
        {"as typed", utf8, {"Pw+/=SECRET99"}, {}, "bad key Pw+/=SECRET99.", "bad key ***."},
        {"percent-encoded, hex of mixed case", utf8, {"Pw+/=SECRET99"}, {}, "k=Pw%2b%2F%3dSECRET99&", "k=***&"},
        {"form-encoded", utf8, {"my pass*~"}, {}, "k=my+pass*%7E&n=1", "k=***&n=1"},
        {"percent-encoded in Windows-1251", windows1251, {"Ключ=1"}, {}, "k=%CA%EB%FE%F7%3D1", "k=***"},
        {"percent-encoded in UTF-8", utf8, {"Ключ=1"}, {}, "k=%D0%9A%D0%BB%D1%8E%D1%87%3D1", "k=***"},
        {"JSON-escaped", utf8, {"a\"b\\c/d"}, {}, R"({"k":"a\"b\\c/d"})", R"({"k":"***"})"},
        {"JSON-escaped to ASCII, hex in upper case", utf8, {"clé+12"}, {}, R"("cl\u00E9+12")", R"("***")"},
        {"UTF-8 bytes read as Windows-1251",
         utf8,
         {"Ключ=1"},
         {},
         "403 \u0420\u0459\u0420\u00bb\u0421\u040b\u0421\u2021=1",
         "403 ***"},
        {"UTF-8 bytes read as Latin-1, as many servers read a header",
         utf8,
         {"Ключ=1"},
         {},
         "X-Key: " + QString::fromLatin1("Ключ=1"),
         "X-Key: ***"},
        {"Windows-1251 bytes read as Latin-1",
         windows1251,
         {"Ключ=1"},
         {},
         QString::fromLatin1("\xCA\xEB\xFE\xF7=1"),
         "***"},
        {"the Basic credentials' token",
         utf8,
         {"Pw+/=SECRET99"},
         "dXNlcjpQdysvPVNFQ1JFVDk5",
         "Basic dXNlcjpQdysvPVNFQ1JFVDk5",
         "Basic ***"},
        {"a key longer than a regular expression may hold",
         utf8,
         {QString(100000, QLatin1Char('x')) + "SECRET"},
         {},
         "k=" + QString(100000, QLatin1Char('x')) + "SECRET&",
         "k=***&"},
        {"a key inside a longer one goes with it", utf8, {"secret12", "secret1"}, {}, "secret1 secret12", "*** ***"},
        {"a short key inside a long one goes with it", utf8, {"abcdefgh", "cd"}, {}, "x abcdefgh", "x ***"},
        {"a short key withholds the text", utf8, {"e"}, {}, "Bad Credentials", std::nullopt},
        {"in any of its forms", utf8, {"é"}, {}, "k=%c3%a9", std::nullopt},
        {"a short key the text lacks leaves it whole", utf8, {"zq9", "xy"}, {}, "Bad Credentials", "Bad Credentials"},
        {"an empty key is none", utf8, {""}, {}, "Bad Credentials", "Bad Credentials"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QString> quoted = SecretMask(c.gateway, c.secrets, c.basic).quote(c.text);
        EXPECT_EQ(quoted.value_or(QStringLiteral("<withheld>")).toStdString(),
                  c.quoted.value_or(QStringLiteral("<withheld>")).toStdString());
    }
    // A mask made without a gateway or keys has nothing to hide and returns the text unchanged.
    EXPECT_EQ(SecretMask().quote(QStringLiteral("Bad Credentials")), QStringLiteral("Bad Credentials"));
}
