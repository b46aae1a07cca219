// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookListModel.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

// Keeps the entries in one list and shows them as a flat table that cannot be edited. Rows arrive
// together through setRows, which resets the model, and sortRows later rearranges them without a
// reset. Sorting calls back with model indexes, so the comparison can read cells through data.
// Columns run from 0 to 3, and cellOf and headerData must list them in the same order.
constexpr int kColumns = 4;

const QString& cellOf(const AddressBookRow& row, int column) {
    const std::array<const QString*, kColumns> cells = {&row.name, &row.phone, &row.operatorName, &row.regionName};
    return *cells[static_cast<std::size_t>(column)];
}

}  // namespace

void AddressBookListModel::setRows(QList<AddressBookRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void AddressBookListModel::sortRows(const std::function<int(const QModelIndex&, const QModelIndex&)>& compare) {
    std::vector<int> order(static_cast<std::size_t>(rows_.size()));
    std::iota(order.begin(), order.end(), 0);
    // Only row numbers are sorted here. The comparison reads the cells through rows_, so rows_
    // must stay unchanged until the sort is done.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(index(a, 0), index(b, 0)) < 0; });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    QList<AddressBookRow> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t at = 0; at < order.size(); ++at) {
        // newRowOf is the inverse of order: with order {2, 0, 1}, old row 2 moves to row 0, so
        // newRowOf is {1, 2, 0}.
        newRowOf[static_cast<std::size_t>(order[at])] = static_cast<int>(at);
        sorted.append(rows_.at(order[at]));
    }
    rows_ = std::move(sorted);
    // These indexes still carry the old row numbers. Moving them through newRowOf keeps a
    // selection on its entries.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[static_cast<std::size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int AddressBookListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AddressBookListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant AddressBookListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    return cellOf(rows_.at(index.row()), index.column());
}

QVariant AddressBookListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const std::array<QString, kColumns> headers = {QStringLiteral("Имя"), QStringLiteral("Телефон"),
                                                          QStringLiteral("Оператор"), QStringLiteral("Город")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
    return headers[static_cast<std::size_t>(section)];
}
