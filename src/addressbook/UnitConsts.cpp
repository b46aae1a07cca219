// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/UnitConsts.h"

#include <array>

namespace {

// Turns an operator code into its texts, and the editor's operator and city texts back into a
// code. The text functions copy a table row through FindOperator, so an unknown code gives empty
// texts, not an error. In the other direction an operator index gives a family, the family gives
// the cities, and LookupOperatorCode maps the two chosen texts to a code. Positions tie the table,
// the lists and the code array together, so they must change together.
const QString kMts = QStringLiteral("МТС");
const QString kMegafon = QStringLiteral("Мегафон");

const std::array<OperatorInfo, 14>& catalogue() {
    // FindOperator subscripts by code - 1, so the row of code n must stay at index n - 1. A
    // family's codes need not be adjacent: 13 and 14 belong to family 1 again.
    static const std::array<OperatorInfo, 14> rows = {{
        {1, kMts, QStringLiteral("Санкт-Петербург"), QStringLiteral("МТС (Санкт-Петербург)"), 0, 1, 0, 7},
        {2, kMts, QStringLiteral("Москва"), QStringLiteral("МТС (Москва)"), 0, 1, 1, 7},
        {3, kMts, QStringLiteral("Великий Новгород"), QStringLiteral("МТС (Великий Новгород)"), 0, 1, 2, 7},
        {4, kMts, QStringLiteral("Калининград"), QStringLiteral("МТС (Калининград)"), 0, 1, 3, 7},
        {5, kMts, QStringLiteral("Архангельск"), QStringLiteral("МТС (Архангельск)"), 0, 1, 4, 7},
        {6, kMegafon, QStringLiteral("Санкт-Петербург"), QStringLiteral("Мегафон (СПб)"), 1, 2, 0, 7},
        {7, kMegafon, QStringLiteral("Москва"), QStringLiteral("Мегафон (Москва)"), 1, 2, 1, 7},
        {8, QStringLiteral("БиЛайн"), QStringLiteral("Москва"), QStringLiteral("БиЛайн (Москва)"), 2, 3, 0, 7},
        {9, QStringLiteral("КиевСтар"), QStringLiteral("Украина"), QStringLiteral("КиевСтар (Украина)"), 3, 4, 0, 0},
        {10, QStringLiteral("UMC GSM"), QStringLiteral("Украина"), QStringLiteral("UMC GSM (Украина)"), 4, 4, 0, 0},
        {11, QStringLiteral("Golden Telecom"), QStringLiteral("Украина"), QStringLiteral("Golden Telecom (Украина)"), 5,
         4, 0, 0},
        {12, QStringLiteral("WellCom"), QStringLiteral("Украина"), QStringLiteral("WellCom (Украина)"), 6, 4, 0, 0},
        {13, kMts, QStringLiteral("Тверь"), QStringLiteral("МТС (Тверь)"), 0, 1, 5, 7},
        {14, kMts, QStringLiteral("Новосибирск"), QStringLiteral("МТС (Новосибирск)"), 0, 1, 6, 7},
    }};
    return rows;
}

// The editor's short city forms, family 1 in full.
const QStringList& mtsCities() {
    // The order must match the codes array in LookupOperatorCode and cityIndex in the rows: Тверь
    // at index 5 is code 13, whose cityIndex is 5. InitialCityList relies on it too.
    static const QStringList cities = {QStringLiteral("С-Петербург"),   QStringLiteral("Москва"),
                                       QStringLiteral("Вел. Новгород"), QStringLiteral("Калининград"),
                                       QStringLiteral("Архангельск"),   QStringLiteral("Тверь"),
                                       QStringLiteral("Новосибирск")};
    return cities;
}

}  // namespace

std::optional<OperatorInfo> FindOperator(int code) {
    if (!IsOperatorCode(code)) return std::nullopt;
    return catalogue()[static_cast<size_t>(code - 1)];
}

QString OperatorName(int code) {
    const auto row = FindOperator(code);
    return row ? row->operatorName : QString();
}

QString RegionName(int code) {
    const auto row = FindOperator(code);
    return row ? row->regionName : QString();
}

QString RecipientLabel(int code) {
    const auto row = FindOperator(code);
    return row ? row->recipientLabel : QString();
}

const QStringList& OperatorList() {
    static const QStringList operators = {kMts,
                                          kMegafon,
                                          QStringLiteral("БиЛайн"),
                                          QStringLiteral("КиевСтар"),
                                          QStringLiteral("UMC GSM"),
                                          QStringLiteral("Golden Telecom"),
                                          QStringLiteral("WellCom")};
    return operators;
}

QStringList FamilyCities(int family) {
    switch (family) {
        case 1:
            return mtsCities();
        case 2:
            return {QStringLiteral("С-Петербург"), QStringLiteral("Москва")};
        case 3:
            return {QStringLiteral("Москва")};
        case 4:
            return {QStringLiteral("Украина")};
        default:
            return {};
    }
}

QStringList InitialCityList() { return mtsCities().mid(0, 5); }

int FamilyOfOperatorIndex(int operatorIndex) {
    // Indexes 0 to 2 each have a family of their own; 3 to 6 share family 4 and its single city
    // entry.
    if (operatorIndex >= 0 && operatorIndex <= 2) return operatorIndex + 1;
    if (operatorIndex >= 3 && operatorIndex <= 6) return 4;
    return 0;
}

std::optional<CityListContent> CityListForFamily(int family) {
    if (family < 1 || family > 4) return std::nullopt;
    // Family 4 comes with its only item selected. The others start with none, even family 3, which
    // also has one city.
    return CityListContent{FamilyCities(family), family == 4 ? 0 : -1};
}

int LookupOperatorCode(const QString& operatorName, const QString& city) {
    if (operatorName == kMts) {
        static const int codes[] = {1, 2, 3, 4, 5, 13, 14};
        // Only the short city form matches: С-Петербург gives 1, while the long Санкт-Петербург of
        // the table gives 0.
        const qsizetype i = mtsCities().indexOf(city);
        return i < 0 ? 0 : codes[i];
    }
    if (operatorName == kMegafon) {
        if (city == QStringLiteral("С-Петербург")) return 6;
        if (city == QStringLiteral("Москва")) return 7;
        return 0;
    }
    // The city is ignored from here on. An unknown name has index -1, which the i >= 2 test turns
    // into 0.
    const qsizetype i = OperatorList().indexOf(operatorName);
    return i >= 2 ? static_cast<int>(i) + 6 : 0;  // БиЛайн 8 ... WellCom 12
}
