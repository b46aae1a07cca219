// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/UnitConsts.h"

#include <gtest/gtest.h>

// Pins the table that ties operator codes 1 to 14 to their names, first digit and positions in the
// editor's two lists. The first test makes a round trip: FindOperator turns a code into list
// positions, OperatorList and FamilyCities turn those into texts, and LookupOperatorCode must lead
// back to the same code. Address book entries store the code, so a code that changed its row would
// give existing entries another operator. The other tests cover codes outside the table, the
// lookup's matching and the filling of the city list.
TEST(OperatorCatalogue, EveryCodeHasItsRow) {
    struct Row {
        int code;
        const char* op;
        const char* region;
        const char* label;
        // opIdx is the position in OperatorList, while cityIdx counts within the cities of the
        // family. Code 13 is thus city 5 of family 1, and codes 9 to 12 are four operators sharing
        // family 4 and its single city 0.
        int opIdx, family, cityIdx, digit;
    };
    const Row rows[] = {
        {1, "МТС", "Санкт-Петербург", "МТС (Санкт-Петербург)", 0, 1, 0, 7},
        {2, "МТС", "Москва", "МТС (Москва)", 0, 1, 1, 7},
        {3, "МТС", "Великий Новгород", "МТС (Великий Новгород)", 0, 1, 2, 7},
        {4, "МТС", "Калининград", "МТС (Калининград)", 0, 1, 3, 7},
        {5, "МТС", "Архангельск", "МТС (Архангельск)", 0, 1, 4, 7},
        {6, "Мегафон", "Санкт-Петербург", "Мегафон (СПб)", 1, 2, 0, 7},
        {7, "Мегафон", "Москва", "Мегафон (Москва)", 1, 2, 1, 7},
        {8, "БиЛайн", "Москва", "БиЛайн (Москва)", 2, 3, 0, 7},
        {9, "КиевСтар", "Украина", "КиевСтар (Украина)", 3, 4, 0, 0},
        {10, "UMC GSM", "Украина", "UMC GSM (Украина)", 4, 4, 0, 0},
        {11, "Golden Telecom", "Украина", "Golden Telecom (Украина)", 5, 4, 0, 0},
        {12, "WellCom", "Украина", "WellCom (Украина)", 6, 4, 0, 0},
        {13, "МТС", "Тверь", "МТС (Тверь)", 0, 1, 5, 7},
        {14, "МТС", "Новосибирск", "МТС (Новосибирск)", 0, 1, 6, 7},
    };
    for (const Row& r : rows) {
        const auto info = FindOperator(r.code);
        // Stops the test before the lines below dereference an empty optional.
        ASSERT_TRUE(info.has_value()) << r.code;
        EXPECT_EQ(info->operatorName, QString::fromUtf8(r.op));
        EXPECT_EQ(info->regionName, QString::fromUtf8(r.region));
        EXPECT_EQ(info->recipientLabel, QString::fromUtf8(r.label));
        EXPECT_EQ(info->operatorIndex, r.opIdx);
        EXPECT_EQ(info->family, r.family);
        EXPECT_EQ(info->cityIndex, r.cityIdx);
        EXPECT_EQ(info->firstDigit, r.digit);
        // The editor's lists put the code back together.
        const QString op = OperatorList().at(r.opIdx);
        // The city comes from the editor's list and not from regionName, because the spellings
        // differ: the lookup knows "С-Петербург" but gives 0 for "Санкт-Петербург".
        const QString city = FamilyCities(r.family).at(r.cityIdx);
        EXPECT_EQ(LookupOperatorCode(op, city), r.code) << r.code;
    }
}

TEST(OperatorCatalogue, CodesOutsideTheRangeHaveNothing) {
    // 0 and 15 are the direct neighbours of the range 1 to 14.
    for (int code : {0, -1, 15, 1000}) {
        EXPECT_FALSE(FindOperator(code).has_value());
        EXPECT_TRUE(OperatorName(code).isEmpty());
        EXPECT_TRUE(RegionName(code).isEmpty());
        EXPECT_TRUE(RecipientLabel(code).isEmpty());
    }
}

TEST(OperatorCatalogue, LookupConsultsTheCityOnlyForMtsAndMegafon) {
    struct Case {
        const char* op;
        const char* city;
        // 0 means no match. БиЛайн gives 8 even with "Украина", as its city is ignored, but
        // Мегафон with "Тверь" gives 0. Names must match in case too: "мтс", "москва" and "Билайн"
        // find nothing.
        int code;
    };
    const Case cases[] = {
        {"БиЛайн", "Украина", 8},    {"WellCom", "Москва", 12},     {"КиевСтар", "", 9},
        {"Golden Telecom", "x", 11}, {"UMC GSM", "Украина", 10},    {"Мегафон", "С-Петербург", 6},
        {"Мегафон", "Тверь", 0},     {"МТС", "Санкт-Петербург", 0}, {"мтс", "Москва", 0},
        {"", "Москва", 0},           {"МТС", "москва", 0},          {"Билайн", "Москва", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupOperatorCode(QString::fromUtf8(c.op), QString::fromUtf8(c.city)), c.code)
            << c.op << " " << c.city;
}

TEST(OperatorCatalogue, CityListsAndWhatFillingSelects) {
    EXPECT_EQ(InitialCityList(), (QStringList{"С-Петербург", "Москва", "Вел. Новгород", "Калининград", "Архангельск"}));
    const auto mts = CityListForFamily(1);
    ASSERT_TRUE(mts);
    // The full list of family 1 has seven cities, two more than the initial list above.
    EXPECT_EQ(mts->items.size(), 7);
    EXPECT_EQ(mts->selected, -1);
    EXPECT_EQ(CityListForFamily(3)->items, QStringList{"Москва"});
    EXPECT_EQ(CityListForFamily(3)->selected, -1);  // the single city must still be picked
    EXPECT_EQ(CityListForFamily(4)->items, QStringList{"Украина"});
    // Family 4 gets its only city preselected, unlike family 3, which has a single city as well.
    EXPECT_EQ(CityListForFamily(4)->selected, 0);
    EXPECT_FALSE(CityListForFamily(0));
    EXPECT_FALSE(CityListForFamily(5));
    const int families[] = {1, 2, 3, 4, 4, 4, 4};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(FamilyOfOperatorIndex(i), families[i]);
    // -1 is what a combo box reports when nothing is chosen. It maps to family 0, for which
    // CityListForFamily has no list.
    EXPECT_EQ(FamilyOfOperatorIndex(-1), 0);
    EXPECT_EQ(FamilyOfOperatorIndex(7), 0);
}
