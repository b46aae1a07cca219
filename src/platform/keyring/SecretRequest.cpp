// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring/SecretRequest.h"

#include <algorithm>

// Supplies the texts a request is shown with, and the names of its fields in their order.
// SecretRequestIntro picks a sentence by where the keys are kept, borrows KeyringProblemNotice's
// when there is a problem to report, and may add a line about empty fields.
QStringList SecretRequest::names() const {
    QStringList names;
    for (const Field& field : fields) names.append(field.name);
    return names;
}

QString KeyringProblemNotice(const KeyringProblem& problem) {
    QString text = problem.text;
    // The problem's text opens the sentence here, so "связка" becomes "Связка"; an empty text has
    // no first character to change.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text + QStringLiteral(": ключи своих шлюзов хранятся только до выхода из программы.");
}

QString SecretRequestIntro(const SecretRequest& request) {
    const bool one = request.fields.size() == 1;
    QString intro;
    // Tested first, so a keyringProblem present along with Keeping::Keyring does not show in the
    // intro.
    if (request.keeping == SecretRequest::Keeping::Keyring)
        intro = one ? QStringLiteral("Ключ хранится в связке ключей рабочего стола.")
                    : QStringLiteral("Ключи хранятся в связке ключей рабочего стола.");
    else if (request.keyringProblem)
        intro = KeyringProblemNotice(*request.keyringProblem);
    else
        intro = one ? QStringLiteral(
                          "Ключ хранится только до выхода из программы; сохранить его в связке ключей "
                          "можно в настройках, на вкладке «Шлюзы».")
                    : QStringLiteral(
                          "Ключи хранятся только до выхода из программы; сохранить их в связке ключей "
                          "можно в настройках, на вкладке «Шлюзы».");
    // One set field is enough: with two fields of which one is set, the line appears once for the
    // whole form.
    if (std::any_of(request.fields.begin(), request.fields.end(), [](const auto& field) { return field.set; }))
        intro += QStringLiteral("\nПустое поле оставляет ключ как есть.");
    return intro;
}
