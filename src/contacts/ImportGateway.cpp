// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ImportGateway.h"

#include "addressbook/UnitConsts.h"
#include "gateways/GatewayCatalogue.h"
#include "platform/ZelvanoError.h"

namespace {

// The operator's code with no city chosen, for an operator whose family has one city
// or none; 0 when it has several.
int codeWithoutCity(const QString& operatorName, const QStringList& cities) {
    // 0 tells the caller that the code depends on a city still to be chosen.
    if (cities.size() > 1) return 0;
    // value(0) is the single city, or an empty string when the family has none.
    return LookupOperatorCode(operatorName, cities.value(0));
}

// A number is taken as a 1-based position, so "2" gives index 1. One out of range gives nothing
// and is not tried as a city's name.
std::optional<int> cityIndexOf(const ImportGatewayChoice& choice, const QString& city) {
    bool isNumber = false;
    const int number = city.toInt(&isNumber);
    if (isNumber) {
        if (number >= 1 && number <= choice.cities.size()) return number - 1;
        return std::nullopt;
    }
    for (int i = 0; i < choice.cities.size(); ++i)
        if (choice.cities[i].compare(city, Qt::CaseInsensitive) == 0) return i;
    return std::nullopt;
}

}  // namespace

QList<ImportGatewayChoice> ImportGatewayChoices(const GatewayCatalogue& gateways) {
    QList<ImportGatewayChoice> choices;
    const QStringList& operators = OperatorList();
    for (int index = 0; index < operators.size(); ++index) {
        QStringList cities = FamilyCities(FamilyOfOperatorIndex(index));
        const int code = codeWithoutCity(operators[index], cities);
        // A single city leaves nothing to choose, so it is hidden from the caller. The code has to
        // be worked out before this, while the city is still in the list.
        if (cities.size() <= 1) cities.clear();
        choices.append({operators[index], cities, code});
    }
    for (const GatewayFileEntry& file : gateways.entries())
        if (file.gateway) choices.append({file.gateway->name, {}, file.gateway->id});
    return choices;
}

int ImportGatewayCode(const ImportGatewayChoice& choice, int cityIndex) {
    if (choice.cities.isEmpty()) return choice.code;
    // The choice's own code is 0 here, so the code is looked up from the operator's name and the
    // city.
    return LookupOperatorCode(choice.caption, choice.cities.value(cityIndex));
}

// Tries three readings in turn: a known operator code, an operator's name, then a user gateway. A
// number that FindOperator does not know falls through to the later two.
int ImportGatewayCodeOf(const QString& idOrName, const QString& city, const GatewayCatalogue& gateways) {
    bool isNumber = false;
    const int number = idOrName.toInt(&isNumber);
    if (isNumber && FindOperator(number)) {
        if (!city.isEmpty())
            throw ZelvanoError(QStringLiteral("--city не нужен: код оператора %1 уже называет город (%2)")
                                   .arg(number)
                                   .arg(RecipientLabel(number)));
        return number;
    }
    const QList<ImportGatewayChoice> choices = ImportGatewayChoices(gateways);
    for (const ImportGatewayChoice& choice : choices) {
        // Choices with a code of 100 or more are passed over here. Operators with several cities
        // have code 0 and so stay in the search.
        if (choice.code >= 100 || choice.caption.compare(idOrName, Qt::CaseInsensitive) != 0) continue;
        if (choice.cities.isEmpty()) {
            if (!city.isEmpty())
                throw ZelvanoError(QStringLiteral("--city не нужен: у оператора %1 нет выбора города").arg(choice.caption));
            return choice.code;
        }
        const QString list = choice.cities.join(QStringLiteral(", "));
        // The error lists the cities in the same order as their numbers, so a position in it can
        // be given as --city.
        if (city.isEmpty())
            throw ZelvanoError(
                QStringLiteral("У оператора %1 укажите город: --city и его имя или номер (%2)").arg(choice.caption, list));
        const std::optional<int> index = cityIndexOf(choice, city);
        if (!index)
            throw ZelvanoError(
                QStringLiteral("У оператора %1 нет города «%2»; есть: %3").arg(choice.caption, city, list));
        return ImportGatewayCode(choice, *index);
    }
    // Not an operator: one of the user's gateways, whose Lookup names what is missing.
    const UserGateway& gateway = gateways.Lookup(idOrName);
    // Checked after Lookup, so an unknown gateway is reported before a needless city.
    if (!city.isEmpty())
        throw ZelvanoError(QStringLiteral("--city не нужен: у шлюза %1 нет городов").arg(gateway.name));
    return gateway.id;
}
