// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sentlog/SentLogRows.h"

#include <QAbstractTableModel>

// The sent log's rows as the list of the sent messages page shows them: the columns
// "Дата", "Телефон" and "Сообщение", one row per logged message in file order.
class SentLogModel : public QAbstractTableModel {
public:
    // A cell shows at most this many characters: far more than its column can show,
    // and a very long message stays quick to draw. The detail fields show it whole.
    static constexpr qsizetype kCellLength = 1024;

    using QAbstractTableModel::QAbstractTableModel;

    const SentLogRows& rows() const { return rows_; }
    void setRows(SentLogRows rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    SentLogRows rows_;
};
