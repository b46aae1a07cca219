// SPDX-License-Identifier: GPL-3.0-or-later
#include "sentlog/SentLogModel.h"

#include <array>

namespace {

// Presents the parsed sent log to a Qt view as a read-only table. setRows replaces all rows at
// once, and data has a cell's text decoded each time it is asked for. This array sets the column
// order, which the cases in headerData must match.
constexpr std::array kFields = {SentLogRows::Field::Caption, SentLogRows::Field::Recipient,
                                SentLogRows::Field::Message};

}  // namespace

void SentLogModel::setRows(SentLogRows rows) {
    // The reset makes views drop their indexes, so none outlives the rows it pointed to.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int SentLogModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SentLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kFields.size());
}

QVariant SentLogModel::data(const QModelIndex& index, int role) const {
    // Past this check row and column are in range; the lookups below rely on it.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    // A cell is one line, as the system's list draws it: a LF inside a field shows as a blank.
    return rows_.Text(index.row(), kFields[static_cast<std::size_t>(index.column())], kCellLength)
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QVariant SentLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0:
            return QStringLiteral("Дата");
        case 1:
            return QStringLiteral("Телефон");
        case 2:
            return QStringLiteral("Сообщение");
        default:
            return {};
    }
}
