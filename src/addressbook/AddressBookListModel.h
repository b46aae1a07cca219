// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "addressbook/AddressBookStore.h"

#include <QAbstractTableModel>

#include <functional>

// The rows of the address book page's list: the columns "Имя", "Телефон", "Оператор"
// and "Город", one row per entry, in the order given or sorted.
class AddressBookListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<AddressBookRow> rows);

    // Orders the rows by compare (negative: the first row comes first); rows that
    // compare equal keep their order. The selection stays on the rows it was on.
    void sortRows(const std::function<int(const QModelIndex&, const QModelIndex&)>& compare);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<AddressBookRow> rows_;
};
