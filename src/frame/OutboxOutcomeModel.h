// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/Outbox.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <vector>

// A recipient's line in the progress list: "Иван (79001234567) — отправлено", "… — не
// отправлено: <why>", "… — неизвестно, дошло ли: <why>", "… — в очереди", "… — ждёт
// повтора: <why>", "… — отправляется…".
QString OutboxOutcomeText(const OutboxRow& row);

// The progress list's rows: one per recipient, in the order first heard of, each as
// its row last stood. Light enough for a hundred thousand recipients: the lines are
// made when shown, and a batch of changes is one insertion and one change notice.
class OutboxOutcomeModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Puts in the rows' latest states: a row already listed is changed in place, a new
    // one goes to the end.
    void apply(const QList<OutboxRow>& rows);
    void clear();

    // How many of the listed rows stand in the state.
    int count(OutboxState state) const { return counts_.at(static_cast<std::size_t>(state)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Line {
        qint64 id = 0;
        QString name;
        QString number;
        OutboxState state = OutboxState::Queued;
        QString reason;
    };
    void countIn(OutboxState state, int by) { counts_.at(static_cast<std::size_t>(state)) += by; }

    std::vector<Line> lines_;
    QHash<qint64, int> byId_;
    std::array<int, 5> counts_{};
};
