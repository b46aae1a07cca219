#include "gateways/GatewayFile.h"
#include "gateways/GatewaySecrets.h"
#include "support/FailureOf.h"
#include "support/FakeKeyring.h"

#include <gtest/gtest.h>

namespace {

UserGateway gatewayUsing(const char* names) {
    GatewayFileResult read =
        ParseGatewayFile(QStringLiteral(R"({"id": 120, "name": "G", "url": "https://gw.test/?to={number}&m={text}%1"})")
                             .arg(QString::fromUtf8(names))
                             .toUtf8(),
                         QStringLiteral("g.json"), {});
    return *read.gateway;
}

}  // namespace

TEST(GatewaySecrets, LooksInMemoryThenEnvironmentThenKeyringThenAsks) {
    FakeKeyring keyring;
    keyring.values.insert(QStringLiteral("gateway/120/stored"), QStringLiteral("from-keyring"));
    keyring.values.insert(QStringLiteral("gateway/120/both"), QStringLiteral("keyring-loses"));
    qputenv("ZELVANO_SECRET_BOTH", "from-environment");
    QStringList asked;
    GatewaySecrets secrets({.keyring = &keyring,
                            .environment = true,
                            .prompt = [&](const UserGateway& g, const QString& name) -> std::optional<QString> {
                                asked.append(QStringLiteral("%1/%2").arg(g.id).arg(name));
                                return QStringLiteral("typed");
                            }});
    const UserGateway g = gatewayUsing("&a={secret:stored}&b={secret:both}&c={secret:asked}");
    EXPECT_EQ(secrets.Missing(g), QStringList{QStringLiteral("asked")});
    const QHash<QString, QString> values = secrets.Collect(g);
    EXPECT_EQ(values.value(QStringLiteral("stored")), QStringLiteral("from-keyring"));
    EXPECT_EQ(values.value(QStringLiteral("both")), QStringLiteral("from-environment"));
    EXPECT_EQ(values.value(QStringLiteral("asked")), QStringLiteral("typed"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("120/asked")});

    // What the user typed is kept for this run, never written to the keyring.
    const int reads = keyring.reads;
    secrets.Collect(g);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(keyring.reads, reads);
    EXPECT_FALSE(keyring.values.contains(QStringLiteral("gateway/120/asked")));
    qunsetenv("ZELVANO_SECRET_BOTH");
}

TEST(GatewaySecrets, TheEnvironmentIsForScriptsOnly) {
    qputenv("ZELVANO_SECRET_TOKEN", "from-environment");
    FakeKeyring keyring;
    GatewaySecrets window({.keyring = &keyring});
    EXPECT_FALSE(window.Find(120, QStringLiteral("token")));
    GatewaySecrets script({.keyring = &keyring, .environment = true});
    EXPECT_EQ(script.Find(120, QStringLiteral("token")), QStringLiteral("from-environment"));
    qunsetenv("ZELVANO_SECRET_TOKEN");
}

TEST(GatewaySecrets, AMissingSecretIsAFailureNamingGatewayAndSecret) {
    FakeKeyring keyring;
    GatewaySecrets secrets({.keyring = &keyring, .prompt = [](const UserGateway&, const QString&) {
                                return std::optional<QString>();  // the user declined
                            }});
    EXPECT_EQ(FailureOf([&] { secrets.Collect(gatewayUsing("&k={secret:api_key}")); }),
              QStringLiteral("Для шлюза «G» не задан ключ «api_key»"));
}

TEST(GatewaySecrets, WithoutAKeyringServiceItSaysSoOnceAndKeepsSecretsForTheRun) {
    FakeKeyring keyring;
    keyring.down = true;
    QStringList notices;
    GatewaySecrets secrets({.keyring = &keyring, .notice = [&](const QString& reason) { notices.append(reason); }});
    const UserGateway g = gatewayUsing("&a={secret:one}&b={secret:two}");
    EXPECT_EQ(secrets.Missing(g).size(), 2);
    EXPECT_FALSE(secrets.Store(120, QStringLiteral("one"), QStringLiteral("kept")));
    EXPECT_EQ(secrets.Find(120, QStringLiteral("one")), QStringLiteral("kept"));
    secrets.Forget(120, QStringLiteral("one"));
    EXPECT_FALSE(secrets.Find(120, QStringLiteral("one")));
    EXPECT_EQ(notices, QStringList{QStringLiteral("служба ключей не запущена")});
    EXPECT_EQ(keyring.reads, 1);
    EXPECT_FALSE(secrets.keyringUsable());
}

TEST(GatewaySecrets, StoresUnderTheGatewayIdAndTheSecretName) {
    FakeKeyring keyring;
    GatewaySecrets secrets({.keyring = &keyring});
    EXPECT_TRUE(secrets.Store(120, QStringLiteral("api_key"), QStringLiteral("v")));
    EXPECT_EQ(keyring.values, (QHash<QString, QString>{{QStringLiteral("gateway/120/api_key"), QStringLiteral("v")}}));
    GatewaySecrets later({.keyring = &keyring});
    EXPECT_EQ(later.Find(120, QStringLiteral("api_key")), QStringLiteral("v"));
    EXPECT_FALSE(later.Find(121, QStringLiteral("api_key")));
    later.Forget(120, QStringLiteral("api_key"));
    EXPECT_TRUE(keyring.values.isEmpty());
}
