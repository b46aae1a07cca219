// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/OperatorCode.h"

#include <QString>
#include <QStringList>

#include <optional>

// The operator catalogue: the fourteen OperatorCodes (one operator in one region),
// their texts, the address book editor's two lists and the first digit of a number.

struct OperatorInfo {
    int code;
    QString operatorName;    // "МТС"
    QString regionName;      // "Санкт-Петербург": the long form of the store
    QString recipientLabel;  // "МТС (Санкт-Петербург)"
    int operatorIndex;       // position in the editor's operator list
    int family;              // which city list the editor shows (1 to 4)
    int cityIndex;           // position in that city list
    int firstDigit;          // the digit a number of this operator begins with
};

// The catalogue row of a code; empty for a code outside 1 to 14.
std::optional<OperatorInfo> FindOperator(int code);

// The texts of a code; empty texts for a code outside 1 to 14.
QString OperatorName(int code);
QString RegionName(int code);
QString RecipientLabel(int code);

// The editor's operator list, index 0 to 6.
const QStringList& OperatorList();

// The city list of an operator family 1 to 4; empty for another family.
QStringList FamilyCities(int family);

// What the city list holds before any operator has been chosen.
QStringList InitialCityList();

// The family whose cities the editor shows when the user picks the operator at
// this index of the operator list; 0 when the index picks none.
int FamilyOfOperatorIndex(int operatorIndex);

// What filling the city list for a family leaves in it: the items and the selected
// index (-1 for none). Empty for a family outside 1 to 4: the list stays as it is.
struct CityListContent {
    QStringList items;
    int selected;
};
std::optional<CityListContent> CityListForFamily(int family);

// The code of the editor's operator and city texts, compared exactly (letter case
// counts); the city only matters for "МТС" and "Мегафон". 0 for a pair that is not
// in the catalogue.
int LookupOperatorCode(const QString& operatorName, const QString& city);
