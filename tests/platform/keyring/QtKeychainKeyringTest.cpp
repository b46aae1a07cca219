// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop keyring through QtKeychain against a real Secret Service: a
// gnome-keyring-daemon on a private bus, never the user's own.

#include "platform/keyring/QtKeychainKeyring.h"
#include "support/PrivateKeyring.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

class QtKeychainKeyringTest : public testing::Test {
protected:
    static void SetUpTestSuite() { service_ = new PrivateKeyring; }
    static void TearDownTestSuite() { delete service_; }

    static inline PrivateKeyring* service_ = nullptr;
    const QString key = QStringLiteral("gateway/101/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
};

}  // namespace

TEST_F(QtKeychainKeyringTest, KeepsReplacesAndRemovesASecret) {
    QtKeychainKeyring keyring;
    EXPECT_EQ(keyring.Read(key), std::nullopt);
    keyring.Write(key, QStringLiteral("первый ключ: \"1\"\n"));
    EXPECT_EQ(keyring.Read(key), QStringLiteral("первый ключ: \"1\"\n"));
    keyring.Write(key, QStringLiteral("второй"));
    EXPECT_EQ(QtKeychainKeyring().Read(key), QStringLiteral("второй"));
    EXPECT_EQ(keyring.Read(key + QStringLiteral("x")), std::nullopt);
    keyring.Remove(key);
    EXPECT_EQ(keyring.Read(key), std::nullopt);
    EXPECT_NO_THROW(keyring.Remove(key));
}
