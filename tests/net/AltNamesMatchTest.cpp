// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/AltNamesMatch.h"

#include <QFile>

#include <gtest/gtest.h>

// Case and a final dot in the host make no difference. The wildcard stands for exactly one label:
// a.wild.test matches, while wild.test has none and a.b.wild.test has one too many.
TEST(AltNamesMatch, TakesTheHostFromSubjectAltNameAlone) {
    QFile server(QStringLiteral(ZELVANO_TEST_TLS_DIR "/server.pem"));
    ASSERT_TRUE(server.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(server.readAll());
    QFile commonNameOnly(QStringLiteral(ZELVANO_TEST_TLS_DIR "/no-alt-names.pem"));
    ASSERT_TRUE(commonNameOnly.open(QIODevice::ReadOnly));
    const QSslCertificate withoutAltNames(commonNameOnly.readAll());

    const struct {
        const char* host;
        bool matches;
    } cases[] = {
        {"gateway.test", true}, {"GATEWAY.Test.", true}, {"127.0.0.1", true},  {"a.wild.test", true},
        {"other.test", false},  {"127.0.0.2", false},    {"wild.test", false}, {"a.b.wild.test", false},
        {"test", false},        {"sms.ru.evil", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AltNamesMatch(certificate, QString::fromLatin1(c.host)), c.matches) << c.host;
    // Both hosts match the first certificate, yet must fail with the one that has no alternative
    // names: there is no falling back to its common name.
    for (const char* host : {"gateway.test", "127.0.0.1"})
        EXPECT_FALSE(AltNamesMatch(withoutAltNames, QString::fromLatin1(host))) << host;
}
