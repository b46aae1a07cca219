// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contacts/ContactFile.h"
#include "contacts/ContactImport.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

class GatewayCatalogue;

// The lists of the import's preview over a plan, and its texts. No widget: the
// dialog shows them.

// The line above the lists: what was read and how many contacts,
// "vCard 3.0, 120 контактов".
QString ImportFileSummary(const ContactFileContents& contents);

// The note of categories that name no navigation group, "Группы не найдены: Друзья,
// Дача; они не созданы"; empty when every category names one.
QString UnknownGroupsNote(const QStringList& unknownGroups);

// The caption of the button that writes the entries: "Импортировать (N)".
QString ImportButtonCaption(int chosen);

// What an import wrote, for the status bar: "Импорт контактов: добавлено 5, заменено 1".
QString ImportResultText(const ImportResult& result);

// The entries the import will write, one row each, with a check box in the first
// column: the name, the number as it will be stored, where it goes, and a note where
// it replaces an entry of the book.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, NumberColumn, GatewayColumn, NoteColumn, ColumnCount };

    // Texts of the gateways come from the catalogue, which outlives the model.
    explicit ImportPreviewModel(const GatewayCatalogue& gateways, QObject* parent = nullptr);

    // Shows a new plan of the same cards. An entry the user unticked in an earlier plan
    // (the same card and the number as the file wrote it) stays unticked.
    void setPlan(ImportPlan plan);
    // The plan with the user's ticks in its entries' `chosen`.
    const ImportPlan& plan() const { return plan_; }
    int chosenCount() const { return chosen_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void chosenCountChanged(int chosen);

private:
    QString gatewayText(int code) const;

    const GatewayCatalogue& gateways_;
    ImportPlan plan_;
    QSet<QPair<int, QString>> unticked_;
    int chosen_ = 0;
    // A plan of thousands of entries names a few gateways: each text is made once.
    mutable QHash<int, QString> gatewayTexts_;
};

// What the import leaves out, one row each: the file's line, the name, the number as
// written (empty when the whole contact is left out), and why.
class ImportSkippedModel : public QAbstractTableModel {
public:
    enum Column { LineColumn, NameColumn, NumberColumn, ReasonColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setSkipped(QList<SkippedContact> skipped);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<SkippedContact> skipped_;
};
