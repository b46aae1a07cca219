// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewayFile.h"
#include "gateways/GatewaySecrets.h"
#include "support/FailureOf.h"
#include "support/FakeKeyring.h"

#include <gtest/gtest.h>

namespace {

// Builds the gateway by parsing a JSON text, not by filling in the struct, so the placeholders
// pass through the parser as a user's file would. names goes in at the end of the url:
// "&k={secret:api_key}" gives a url ending in "m={text}&k={secret:api_key}". The id 120 and the
// name G are fixed here, and the keyring keys and failure texts checked below depend on them.
UserGateway gatewayUsing(const char* names) {
    GatewayFileResult read =
        ParseGatewayFile(QStringLiteral(R"({"id": 120, "name": "G", "url": "https://gw.test/?to={number}&m={text}%1"})")
                             .arg(QString::fromUtf8(names))
                             .toUtf8(),
                         QStringLiteral("g.json"), {});
    // The result is dereferenced with no check, so names has to give a url the parser accepts. It
    // is also inserted unescaped, so a quote or a backslash in it would break the JSON.
    return *read.gateway;
}

}  // namespace

// One gateway names three secrets: one held by the keyring, one by both the keyring and the
// environment, one by neither. The value that comes back for a name therefore shows which source
// answered.
TEST(GatewaySecrets, LooksInMemoryThenEnvironmentThenKeyringThenAsks) {
    FakeKeyring keyring;
    // Keyring entries are keyed by gateway id and secret name, as gateway/120/stored here.
    keyring.values.insert(QStringLiteral("gateway/120/stored"), QStringLiteral("from-keyring"));
    keyring.values.insert(QStringLiteral("gateway/120/both"), QStringLiteral("keyring-loses"));
    // The variable ends in the secret's name in upper case, "both" becoming BOTH. qputenv changes
    // the whole process, so the variable is removed at the end of the test or later tests would
    // see it.
    qputenv("ZELVANO_SECRET_BOTH", "from-environment");
    QStringList asked;
    GatewaySecrets secrets({.keyring = &keyring,
                            .environment = true,
                            .prompt = [&](const SecretRequest& request) -> std::optional<QString> {
                                // Each prompt adds one entry, the gateway's name followed by the
                                // requested names joined by commas. A second prompt would show as
                                // a second entry, and a second name in the same request as
                                // "G/asked,other".
                                asked.append(request.gatewayName + QLatin1Char('/') + request.names().join(u','));
                                return QStringLiteral("typed");
                            }});
    const UserGateway g = gatewayUsing("&a={secret:stored}&b={secret:both}&c={secret:asked}");
    // This runs before anything has been typed, so the one name that neither the environment nor
    // the keyring can answer is reported.
    EXPECT_EQ(secrets.Missing(g), QStringList{QStringLiteral("asked")});
    const QHash<QString, QString> values = secrets.Collect(g);
    EXPECT_EQ(values.value(QStringLiteral("stored")), QStringLiteral("from-keyring"));
    // The same name has an entry in the keyring, and the environment's value wins over it.
    EXPECT_EQ(values.value(QStringLiteral("both")), QStringLiteral("from-environment"));
    EXPECT_EQ(values.value(QStringLiteral("asked")), QStringLiteral("typed"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("G/asked")});

    // What the user typed is kept for this run, never written to the keyring.
    const int reads = keyring.reads;
    // The second pass over the same object has to be answered from memory. That covers the value
    // read from the keyring as well as the typed one, since neither the number of prompts nor the
    // number of reads may grow.
    secrets.Collect(g);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(keyring.reads, reads);
    EXPECT_FALSE(keyring.values.contains(QStringLiteral("gateway/120/asked")));
    qunsetenv("ZELVANO_SECRET_BOTH");
}

// Two objects look up the same name while the variable is set, and differ only in the environment
// flag.
TEST(GatewaySecrets, TheEnvironmentIsForScriptsOnly) {
    qputenv("ZELVANO_SECRET_TOKEN", "from-environment");
    FakeKeyring keyring;
    GatewaySecrets window({.keyring = &keyring});
    // The fake keyring is empty, so a value found here could have come only from the environment,
    // which this object was not told to use.
    EXPECT_FALSE(window.Find(120, QStringLiteral("token")));
    GatewaySecrets script({.keyring = &keyring, .environment = true});
    EXPECT_EQ(script.Find(120, QStringLiteral("token")), QStringLiteral("from-environment"));
    qunsetenv("ZELVANO_SECRET_TOKEN");
}

// An empty optional from the prompt means the user gave nothing. Collect then has to throw instead
// of returning a map with a gap, and the text names the gateway by its name, not by its id.
TEST(GatewaySecrets, AMissingSecretIsAFailureNamingGatewayAndSecret) {
    FakeKeyring keyring;
    GatewaySecrets secrets({.keyring = &keyring, .prompt = [](const SecretRequest&) {
                                return std::optional<QString>();  // the user declined
                            }});
    EXPECT_EQ(FailureOf([&] { secrets.Collect(gatewayUsing("&k={secret:api_key}")); }),
              QStringLiteral("Для шлюза «G» не задан ключ «api_key»"));
}

TEST(GatewaySecrets, WithoutAKeyringServiceItSaysSoOnceAndKeepsSecretsForTheRun) {
    FakeKeyring keyring;
    // Set before the object exists, so its very first lookup meets the failure.
    keyring.down = true;
    QStringList notices;
    GatewaySecrets secrets({.keyring = &keyring, .notice = [&](const QString& reason) { notices.append(reason); }});
    const UserGateway g = gatewayUsing("&a={secret:one}&b={secret:two}");
    // A keyring that cannot answer counts as one that has nothing, so both names are missing and
    // no exception is thrown.
    EXPECT_EQ(secrets.Missing(g).size(), 2);
    // False says the value did not reach the keyring. It is still held in memory, which is why the
    // Find that follows returns it.
    EXPECT_FALSE(secrets.Store(120, QStringLiteral("one"), QStringLiteral("kept")));
    EXPECT_EQ(secrets.Find(120, QStringLiteral("one")), QStringLiteral("kept"));
    // Forgetting has to drop the copy in memory too, even though the keyring is out of use.
    secrets.Forget(120, QStringLiteral("one"));
    EXPECT_FALSE(secrets.Find(120, QStringLiteral("one")));
    EXPECT_EQ(notices, QStringList{FakeKeyring::kDown.text});
    // Missing looked up two names and two Finds followed, yet there was a single read: after the
    // first failure the object stops going to the keyring.
    EXPECT_EQ(keyring.reads, 1);
    EXPECT_FALSE(secrets.keyringUsable());
}

TEST(GatewaySecrets, StoresUnderTheGatewayIdAndTheSecretName) {
    FakeKeyring keyring;
    GatewaySecrets secrets({.keyring = &keyring});
    EXPECT_TRUE(secrets.Store(120, QStringLiteral("api_key"), QStringLiteral("v")));
    // The whole map is compared, so a stray extra entry fails the test as surely as a wrong key.
    EXPECT_EQ(keyring.values, (QHash<QString, QString>{{QStringLiteral("gateway/120/api_key"), QStringLiteral("v")}}));
    // A second object starts with nothing in memory, so what it finds must have come from the
    // keyring.
    GatewaySecrets later({.keyring = &keyring});
    EXPECT_EQ(later.Find(120, QStringLiteral("api_key")), QStringLiteral("v"));
    // The id is part of the key: the same name under another gateway finds nothing.
    EXPECT_FALSE(later.Find(121, QStringLiteral("api_key")));
    later.Forget(120, QStringLiteral("api_key"));
    EXPECT_TRUE(keyring.values.isEmpty());
}

// The keys dialog is told which secrets are set, and whether the keyring will keep
// what is typed; once the keyring is found out of use, why.
TEST(GatewaySecrets, TheStoreRequestSaysWhatIsSetAndWhereTheSecretsGo) {
    FakeKeyring keyring;
    // Just one of the two secrets is stored, so that the two fields of the request differ.
    keyring.values.insert(QStringLiteral("gateway/120/user"), QStringLiteral("ivan"));
    GatewaySecrets secrets({.keyring = &keyring});
    const UserGateway g = gatewayUsing("&u={secret:user}&p={secret:password}");
    SecretRequest request = secrets.StoreRequest(g);
    EXPECT_EQ(request.gatewayName, QStringLiteral("G"));
    // Checked with ASSERT because the lines below index the list. The fields follow the order of
    // the placeholders in the url, user and then password.
    ASSERT_EQ(request.fields.size(), 2);
    EXPECT_EQ(request.fields[0].name, QStringLiteral("user"));
    EXPECT_TRUE(request.fields[0].set);
    EXPECT_EQ(request.fields[1].name, QStringLiteral("password"));
    EXPECT_FALSE(request.fields[1].set);
    EXPECT_EQ(request.keeping, SecretRequest::Keeping::Keyring);
    EXPECT_FALSE(request.keyringProblem);

    keyring.down = true;
    // A new object is needed because the first has already worked with a keyring that answered.
    GatewaySecrets withoutKeyring({.keyring = &keyring});
    request = withoutKeyring.StoreRequest(g);
    // The fake still holds a value for user, but a keyring that is down cannot show it, so the
    // field reads as not set.
    EXPECT_FALSE(request.fields[0].set);
    EXPECT_EQ(request.keeping, SecretRequest::Keeping::ThisRun);
    ASSERT_TRUE(request.keyringProblem);
    EXPECT_EQ(request.keyringProblem->details, FakeKeyring::kDown.details);
}

// A secret asked for a send is kept for the run only, and the prompt is told so, with
// the keyring's problem when that is also why.
TEST(GatewaySecrets, ASecretAskedForASendIsKeptForTheRunAndThePromptSaysWhy) {
    // The same send runs with a working keyring and with one that is down. Everything expected of
    // the prompt is equal in both runs except the keyring's problem.
    for (const bool down : {false, true}) {
        FakeKeyring keyring;
        keyring.down = down;
        QList<SecretRequest> asked;
        GatewaySecrets secrets({.keyring = &keyring, .prompt = [&](const SecretRequest& request) {
                                    asked.append(request);
                                    return std::optional<QString>(QStringLiteral("typed"));
                                }});
        secrets.Collect(gatewayUsing("&k={secret:api_key}"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].names(), QStringList{QStringLiteral("api_key")});
        EXPECT_FALSE(asked[0].fields[0].set);
        // This holds for the working keyring too: a secret typed during a send stays out of it
        // either way.
        EXPECT_EQ(asked[0].keeping, SecretRequest::Keeping::ThisRun);
        EXPECT_EQ(asked[0].keyringProblem.has_value(), down);
    }
}

// A keyring that fails to keep what it was given, by an error or by keeping nothing
// while reporting no error, is found out at once: the values live for the run, the
// failure is told once, and later stores, asked as for this run only, tell nothing.
TEST(GatewaySecrets, AKeyringThatFailsToKeepTheSecretsIsToldOnce) {
    // The two flags choose how the fake fails once writing starts, and problem is the text
    // expected from the result, the notice and the next request alike.
    struct Case {
        const char* what;
        bool downOnWrite;
        bool dropsWrites;
        QString problem;
    };
    for (const Case& c :
         {Case{"fails", true, false, FakeKeyring::kDown.text},
          Case{"keeps nothing", false, true, QStringLiteral("связка ключей рабочего стола не сохранила ключ")}}) {
        SCOPED_TRACE(c.what);
        FakeKeyring keyring;
        QStringList notices;
        GatewaySecrets secrets({.keyring = &keyring, .notice = [&](const QString& text) { notices.append(text); }});
        const UserGateway g = gatewayUsing("&u={secret:user}&p={secret:password}");
        // The keyring still works at this point, so the request promises to use it. The fault is
        // switched on afterwards, which leaves the write itself as the first chance to notice it.
        ASSERT_EQ(secrets.StoreRequest(g).keeping, SecretRequest::Keeping::Keyring);
        keyring.down = c.downOnWrite;
        keyring.dropsWrites = c.dropsWrites;

        // The values are matched to the request's fields by position: "ivan" goes to user and
        // "s3cret" to password.
        const std::optional<KeyringProblem> failed =
            secrets.StoreGiven(g, {QStringLiteral("ivan"), QStringLiteral("s3cret")});
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->text, c.problem);
        // Two values were given, but the failure is told once, not once for each value.
        EXPECT_EQ(notices, QStringList{c.problem});
        EXPECT_TRUE(keyring.values.isEmpty());
        EXPECT_EQ(secrets.Find(120, QStringLiteral("user")), QStringLiteral("ivan"));
        EXPECT_EQ(secrets.Find(120, QStringLiteral("password")), QStringLiteral("s3cret"));

        // The object remembers the failed write, so the next request no longer promises the
        // keyring and carries the same reason.
        const SecretRequest again = secrets.StoreRequest(g);
        EXPECT_EQ(again.keeping, SecretRequest::Keeping::ThisRun);
        EXPECT_EQ(again.keyringProblem->text, c.problem);
        // The list keeps one slot for each field, so a field that is not to change is passed as a
        // null string. Nothing is returned this time because the request had already said the
        // values last for this run.
        EXPECT_FALSE(secrets.StoreGiven(g, {QString(), QStringLiteral("other")}));
        EXPECT_EQ(notices.size(), 1);
        EXPECT_EQ(secrets.Find(120, QStringLiteral("user")), QStringLiteral("ivan"));  // left as it was
    }
}
