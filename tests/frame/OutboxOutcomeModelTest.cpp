// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/OutboxOutcomeModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

OutboxRow row(qint64 id, OutboxState state, const QString& reason = {}) {
    OutboxRow r;
    r.id = id;
    r.name = QStringLiteral("Иван");
    r.number = QStringLiteral("79001234567");
    r.state = state;
    r.reason = reason;
    return r;
}

}  // namespace

TEST(OutboxOutcomeModel, EachStateReadsAsItStands) {
    const struct {
        OutboxState state;
        QString reason;
        QString text;
    } cases[] = {
        {OutboxState::Queued, {}, QStringLiteral("Иван (79001234567) — в очереди")},
        {OutboxState::Queued, QStringLiteral("нет связи"),
         QStringLiteral("Иван (79001234567) — ждёт повтора: нет связи")},
        {OutboxState::Posting, {}, QStringLiteral("Иван (79001234567) — отправляется…")},
        {OutboxState::Sent, {}, QStringLiteral("Иван (79001234567) — отправлено")},
        {OutboxState::Failed, QStringLiteral("неверный номер"),
         QStringLiteral("Иван (79001234567) — не отправлено: неверный номер")},
        {OutboxState::Uncertain, QStringLiteral("Отправка прервана"),
         QStringLiteral("Иван (79001234567) — неизвестно, дошло ли: Отправка прервана")},
    };
    for (const auto& c : cases) EXPECT_EQ(OutboxOutcomeText(row(1, c.state, c.reason)), c.text);
    // A number typed with no address book entry is its own name.
    OutboxRow typed = row(1, OutboxState::Sent);
    typed.name = typed.number;
    EXPECT_EQ(OutboxOutcomeText(typed), QStringLiteral("79001234567 — отправлено"));
    // A line break in a name or a reason keeps the row to one line.
    OutboxRow broken = row(1, OutboxState::Failed, QStringLiteral("неверный\nномер"));
    broken.name = QStringLiteral("Иван\tГрозный");
    EXPECT_EQ(OutboxOutcomeText(broken), QStringLiteral("Иван Грозный (79001234567) — не отправлено: неверный номер"));
}

// A row keeps its line as it changes, also when it is new and changes in the same
// batch; a batch adds its new rows in one insertion.
TEST(OutboxOutcomeModel, ARowKeepsItsLineAsItChanges) {
    OutboxOutcomeModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.apply({row(1, OutboxState::Queued), row(2, OutboxState::Queued)});
    model.apply({row(3, OutboxState::Posting), row(1, OutboxState::Posting), row(3, OutboxState::Sent),
                 row(1, OutboxState::Failed, QStringLiteral("нет"))});
    EXPECT_EQ(inserted.size(), 2);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("Иван (79001234567) — не отправлено: нет"));
    EXPECT_EQ(model.index(2).data().toString(), QStringLiteral("Иван (79001234567) — отправлено"));
    EXPECT_EQ(model.count(OutboxState::Queued), 1);
    EXPECT_EQ(model.count(OutboxState::Posting), 0);
    EXPECT_EQ(model.count(OutboxState::Sent), 1);
    EXPECT_EQ(model.count(OutboxState::Failed), 1);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.count(OutboxState::Sent), 0);
}
