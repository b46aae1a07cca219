// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/GatewayCatalogue.h"

#include <QString>
#include <QStringList>

class GatewaySecrets;

// What a gateway file amounts to for the user right now.
struct GatewayState {
    enum class Kind { Ready, SecretMissing, Broken };
    Kind kind = Kind::Ready;
    QStringList missingSecrets;  // SecretMissing: their names
    // "готов", "нет ключа: token", or "ошибка: <file>, строка 3, столбец 14: <reason>".
    QString text;
};

// Looks the gateway's secrets up (never asks for one).
GatewayState StateOf(const GatewayFileEntry& entry, GatewaySecrets& secrets);
