// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ImportPreviewModel.h"

#include "gateways/GatewayCatalogue.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Checks what a user sees before an import: the table built from a plan, its tick boxes and the
// texts around it. The helpers build a plan of three entries over two cards and list the names
// still chosen. The tests set a plan, change ticks through setData as a view would, and compare
// row texts, the chosen count and the plan held by the model. Setting a second plan on the same
// model must keep the user's earlier choices.
PlannedEntry entry(const QString& name, const QString& written, const QString& number, int card, int code = 1) {
    PlannedEntry planned;
    planned.name = name;
    planned.written = written;
    planned.number = number;
    planned.code = code;
    planned.card = card;
    return planned;
}

// Ivan's two numbers and Anna's one, going to the gateway code.
ImportPlan threeEntries(int code) {
    ImportPlan plan;
    // Both of Ivan's entries have card 0, so the card alone cannot tell them apart; the written
    // number has to do it.
    plan.entries = {
        entry(QStringLiteral("Иван (моб.)"), QStringLiteral("+7 916 123-45-67"), QStringLiteral("79161234567"), 0, code),
        entry(QStringLiteral("Иван (раб.)"), QStringLiteral("8 903 111-22-33"), QStringLiteral("79031112233"), 0, code),
        entry(QStringLiteral("Анна"), QStringLiteral("89265554433"), QStringLiteral("79265554433"), 1, code)};
    return plan;
}

// Reads the model's own plan rather than the one passed in, so it shows that a changed tick
// reaches the entries themselves.
QStringList chosenNames(const ImportPreviewModel& model) {
    QStringList names;
    for (const PlannedEntry& planned : model.plan().entries)
        if (planned.chosen) names.append(planned.name);
    return names;
}

}  // namespace

TEST(ImportPreviewModelTest, RowsShowTheNameTheStoredNumberTheGatewayAndAReplacement) {
    const GatewayCatalogue gateways;
    ImportPreviewModel model(gateways);
    ImportPlan plan = threeEntries(2);
    plan.entries[2].replaces = true;
    model.setPlan(plan);
    ASSERT_EQ(model.rowCount(), 3);
    // Joins the columns with bars, so an empty cell still shows. Row 0 ends in a bar because only
    // the third entry replaces something.
    const auto row = [&](int r) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(model.index(r, column).data().toString());
        return cells.join(QLatin1Char('|'));
    };
    EXPECT_EQ(row(0), QStringLiteral("Иван (моб.)|79161234567|МТС (Москва)|"));
    EXPECT_EQ(row(2), QStringLiteral("Анна|79265554433|МТС (Москва)|заменит запись"));
    EXPECT_EQ(model.index(0, ImportPreviewModel::NameColumn).data(Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Checked);
    EXPECT_TRUE(model.flags(model.index(0, ImportPreviewModel::NameColumn)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, ImportPreviewModel::NumberColumn)) & Qt::ItemIsUserCheckable);
}

// A new plan (another gateway, another policy) stores other digits, but the entries
// the user unticked are known by their card and the number as the file wrote it.
TEST(ImportPreviewModelTest, UnticksOutliveANewPlanOfTheSameCards) {
    const GatewayCatalogue gateways;
    ImportPreviewModel model(gateways);
    QSignalSpy counts(&model, &ImportPreviewModel::chosenCountChanged);
    model.setPlan(threeEntries(1));
    EXPECT_EQ(model.chosenCount(), 3);
    ASSERT_TRUE(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(model.chosenCount(), 2);
    EXPECT_EQ(chosenNames(model), (QStringList{QStringLiteral("Иван (моб.)"), QStringLiteral("Анна")}));

    // The second plan has another code, a new name for Anna and Ivan's entries swapped. The entry
    // unticked at row 1 is now at row 0, so ticks remembered by row would drop "Иван (моб.)"
    // instead of "Иван (раб.)".
    ImportPlan renamed = threeEntries(8);
    renamed.entries[2].name = QStringLiteral("Анна (2)");
    renamed.entries.swapItemsAt(0, 1);
    model.setPlan(renamed);
    EXPECT_EQ(model.chosenCount(), 2);
    EXPECT_EQ(chosenNames(model), (QStringList{QStringLiteral("Иван (моб.)"), QStringLiteral("Анна (2)")}));

    // Row 0 is the unticked entry after the swap. Ticking it must also forget the earlier untick,
    // or the next plan would come back with 2 chosen instead of 3.
    ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    model.setPlan(threeEntries(1));
    EXPECT_EQ(model.chosenCount(), 3);
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last().first().toInt(), 3);
}

TEST(ImportPreviewModelTest, TextsAroundTheLists) {
    // Russian has three plural forms, and the last digit alone does not choose: 1 takes "контакт",
    // but 11 takes "контактов", as 0 does.
    const struct {
        int cards;
        QString summary;
    } cases[] = {
        {1, QStringLiteral("vCard 3.0, 1 контакт")},
        {3, QStringLiteral("vCard 3.0, 3 контакта")},
        {11, QStringLiteral("vCard 3.0, 11 контактов")},
        {0, QStringLiteral("vCard 3.0, 0 контактов")},
    };
    for (const auto& c : cases) {
        ContactFileContents contents;
        contents.description = QStringLiteral("vCard 3.0");
        contents.cards.resize(c.cards);
        EXPECT_EQ(ImportFileSummary(contents), c.summary);
    }
    EXPECT_EQ(UnknownGroupsNote({QStringLiteral("Дача"), QStringLiteral("Клуб")}),
              QStringLiteral("Группы не найдены: Дача, Клуб; они не созданы"));
    EXPECT_EQ(UnknownGroupsNote({}), QString());
    EXPECT_EQ(ImportButtonCaption(12), QStringLiteral("Импортировать (12)"));
    EXPECT_EQ(ImportResultText({.added = 5, .replaced = 1}), QStringLiteral("Импорт контактов: добавлено 5, заменено 1"));
}
