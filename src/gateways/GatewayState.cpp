// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewayState.h"

#include "gateways/GatewaySecrets.h"

// Turns a catalogue entry into a status: one without a gateway is broken and shows its problem, so
// secrets are looked up only once a gateway is known to exist.
GatewayState StateOf(const GatewayFileEntry& entry, GatewaySecrets& secrets) {
    if (!entry.gateway) return {GatewayState::Kind::Broken, {}, QStringLiteral("ошибка: ") + entry.problemText()};
    const QStringList missing = secrets.Missing(*entry.gateway);
    if (missing.isEmpty()) return {GatewayState::Kind::Ready, {}, QStringLiteral("готов")};
    return {GatewayState::Kind::SecretMissing, missing,
            (missing.size() == 1 ? QStringLiteral("нет ключа: ") : QStringLiteral("нет ключей: ")) +
                missing.join(QStringLiteral(", "))};
}
