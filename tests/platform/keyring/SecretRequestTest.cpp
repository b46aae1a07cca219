// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring/SecretRequest.h"

#include <gtest/gtest.h>

// The secret prompt says what will become of the secrets, and offers to keep a secret
// by an empty field only when one is set.
TEST(SecretRequest, TheIntroSaysWhereTheSecretsGoAndOffersToKeepOnlyWhatIsSet) {
    const KeyringProblem down{QStringLiteral("связка ключей рабочего стола недоступна"),
                              QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")};
    // The flag says whether the secret already has a stored value; it decides whether the sentence
    // about leaving a field empty appears.
    const SecretRequest::Field set{QStringLiteral("user"), true};
    const SecretRequest::Field unset{QStringLiteral("password"), false};
    struct Case {
        SecretRequest request;
        QString intro;
    };
    // Three choices are crossed here. The number of fields, not of set ones, picks singular or
    // plural: {set, unset} says "Ключи". One set field is enough to add the second line. Keeping
    // picks the place, and a KeyringProblem replaces the hint about the settings with its own
    // summary, its first letter made a capital.
    const Case cases[] = {
        {{QStringLiteral("G"), {unset}, SecretRequest::Keeping::Keyring, {}},
         QStringLiteral("Ключ хранится в связке ключей рабочего стола.")},
        {{QStringLiteral("G"), {set, unset}, SecretRequest::Keeping::Keyring, {}},
         QStringLiteral("Ключи хранятся в связке ключей рабочего стола.\nПустое поле оставляет ключ как есть.")},
        {{QStringLiteral("G"), {unset}, SecretRequest::Keeping::ThisRun, {}},
         QStringLiteral("Ключ хранится только до выхода из программы; сохранить его в связке ключей можно в "
                        "настройках, на вкладке «Шлюзы».")},
        {{QStringLiteral("G"), {set, unset}, SecretRequest::Keeping::ThisRun, down},
         QStringLiteral("Связка ключей рабочего стола недоступна: ключи своих шлюзов хранятся только до выхода из "
                        "программы.\nПустое поле оставляет ключ как есть.")},
    };
    for (const Case& c : cases) EXPECT_EQ(SecretRequestIntro(c.request), c.intro);
    // The technical details stay out of the notice as well; only the summary may appear in it.
    EXPECT_FALSE(KeyringProblemNotice(down).contains(down.details));
}
