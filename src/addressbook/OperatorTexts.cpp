// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/OperatorTexts.h"

#include "addressbook/UnitConsts.h"
#include "gateways/GatewayCatalogue.h"

// Sends gateway ids to the given catalogue, whose single name fills both operatorName and
// recipientLabel, and other codes to the operator lookups.
OperatorTexts OperatorTextsOf(int code, const GatewayCatalogue& gateways) {
    if (!IsUserGatewayId(code)) return {OperatorName(code), RegionName(code), RecipientLabel(code)};
    const UserGateway* gateway = gateways.Find(code);
    const QString name = gateway ? gateway->name : QStringLiteral("шлюз %1 (не загружен)").arg(code);
    return {name, QString(), name};
}
