// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/BuiltInSignatures.h"

// Builds one list on the first call and returns a reference to it each time, so callers share the
// same phrases in the same order and nothing is copied here.
const QStringList& BuiltInSignatures() {
    static const QStringList phrases = {
        QStringLiteral("Береги себя,"),
        QStringLiteral("Ваш покорный слуга,"),
        QStringLiteral("До свидания,"),
        QStringLiteral("Искренне Ваш,"),
        QStringLiteral("Пиши,"),
        QStringLiteral("Твой навеки,"),
        QStringLiteral("Целую,"),
        QStringLiteral("Мои наилучшие пожелания,"),
        QStringLiteral("С уважением,"),
        QStringLiteral("Спасибо,"),
        QStringLiteral("Заранее благодарю,"),
        QStringLiteral("Не поминайте лихом,"),
        QStringLiteral("Удачи,"),
    };
    return phrases;
}
