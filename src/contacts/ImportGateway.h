// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class GatewayCatalogue;

// Where imported numbers go: one of the operators (with its city where it has one)
// or one of the user's gateways that is loaded (a broken file offers none), named and
// ordered as the address book editor's operator list has them.

struct ImportGatewayChoice {
    QString caption;    // "МТС", "БиЛайн", or the user gateway's name
    QStringList cities; // the operator's cities, as the editor lists them; empty for one without
    int code = 0;       // the OperatorCode when there are no cities, else 0
};

// The operators in the editor's order, then the user's loaded gateways.
QList<ImportGatewayChoice> ImportGatewayChoices(const GatewayCatalogue& gateways);

// The OperatorCode of a choice and a city (an index into its cities; ignored for a
// choice without any).
int ImportGatewayCode(const ImportGatewayChoice& choice, int cityIndex);

// The OperatorCode for a command line's "--gateway ID|NAME [--city N]": an operator
// code 1 to 14, an operator's name (letter case ignored) with --city as a city's
// name or its number in the operator's list (1-based), or a user gateway's id or name.
// Fails with a ZelvanoError naming what is wrong and what could be given.
int ImportGatewayCodeOf(const QString& idOrName, const QString& city, const GatewayCatalogue& gateways);
