// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class GatewayCatalogue;

// What shows where an operator's texts show for an OperatorCode: an operator's, or for
// the id of one of the user's gateways its name, with no region. An id no loaded
// gateway has shows as "шлюз 101 (не загружен)", so that the entry still says where it
// goes. Any other code shows nothing.
struct OperatorTexts {
    QString operatorName;
    QString regionName;
    QString recipientLabel;  // "МТС (Санкт-Петербург)", or the gateway's name
};
OperatorTexts OperatorTextsOf(int code, const GatewayCatalogue& gateways);
