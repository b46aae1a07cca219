// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ImportPreviewModel.h"

#include "addressbook/OperatorTexts.h"
#include "platform/RussianPlural.h"

// Words the messages of a contact import and fills two tables: the entries it would write, each
// with a tick box, and the contacts it leaves out with the reason. ImportPreviewModel remembers
// the boxes the user cleared in unticked_, keyed by card and written number, so that setPlan can
// apply them to a new plan. setData changes an entry's tick, that set and the count chosen_
// together, and chosenCountChanged passes the count on. ImportSkippedModel only shows its list,
// which setSkipped replaces whole.
QString ImportFileSummary(const ContactFileContents& contents) {
    const auto count = static_cast<int>(contents.cards.size());
    return QStringLiteral("%1, %2 %3")
        .arg(contents.description)
        .arg(count)
        .arg(RussianPlural(count, QStringLiteral("контакт"), QStringLiteral("контакта"), QStringLiteral("контактов")));
}

QString UnknownGroupsNote(const QStringList& unknownGroups) {
    // No unknown groups means no note at all, rather than a sentence with an empty list.
    if (unknownGroups.isEmpty()) return {};
    return QStringLiteral("Группы не найдены: %1; они не созданы").arg(unknownGroups.join(QStringLiteral(", ")));
}

QString ImportButtonCaption(int chosen) { return QStringLiteral("Импортировать (%1)").arg(chosen); }

QString ImportResultText(const ImportResult& result) {
    return QStringLiteral("Импорт контактов: добавлено %1, заменено %2").arg(result.added).arg(result.replaced);
}

ImportPreviewModel::ImportPreviewModel(const GatewayCatalogue& gateways, QObject* parent)
    : QAbstractTableModel(parent), gateways_(gateways) {}

// Replaces the whole table inside a model reset, since the new plan may have other rows in another
// order.
void ImportPreviewModel::setPlan(ImportPlan plan) {
    beginResetModel();
    plan_ = std::move(plan);
    chosen_ = 0;
    for (PlannedEntry& entry : plan_.entries) {
        // Overrides whatever tick the plan came with: an entry is chosen unless the user has
        // cleared it. Keys of entries absent from this plan stay in the set, so their boxes are
        // still clear if a later plan brings them back.
        entry.chosen = !unticked_.contains({entry.card, entry.written});
        if (entry.chosen) ++chosen_;
    }
    endResetModel();
    // Sent after the reset has ended, so a receiver that reads the model finds the new rows and
    // the new count.
    emit chosenCountChanged(chosen_);
}

// The table is flat: a valid parent is a cell, and cells have no rows beneath them.
int ImportPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(plan_.entries.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= plan_.entries.size()) return {};
    const PlannedEntry& entry = plan_.entries[index.row()];
    // Roles other than the displayed text are answered first, because the check for DisplayRole
    // below turns away the rest.
    if (role == Qt::CheckStateRole && index.column() == NameColumn) return entry.chosen ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ToolTipRole && index.column() == NameColumn) return entry.name;
    // The cell shows the entry's number, while its tooltip shows the number as written, which is
    // also the text that keys unticked_.
    if (role == Qt::ToolTipRole && index.column() == NumberColumn) return entry.written;
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case NameColumn:
        return entry.name;
    case NumberColumn:
        return entry.number;
    case GatewayColumn:
        return gatewayText(entry.code);
    case NoteColumn:
        return entry.replaces ? QStringLiteral("заменит запись") : QString();
    default:
        return {};
    }
}

// Accepts changes of the tick box in the name column and refuses other edits by returning false.
bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != NameColumn || index.row() >= plan_.entries.size())
        return false;
    PlannedEntry& entry = plan_.entries[index.row()];
    const bool chosen = value.value<Qt::CheckState>() == Qt::Checked;
    // Setting the same state again counts as success but must not reach the code below, which
    // would shift chosen_ a second time.
    if (chosen == entry.chosen) return true;
    entry.chosen = chosen;
    // The three records of a tick have to move together: entry.chosen for the view, unticked_ for
    // the next plan and chosen_ for the count. With 5 chosen, clearing one box adds its key and
    // leaves 4.
    if (chosen) {
        unticked_.remove({entry.card, entry.written});
        ++chosen_;
    } else {
        unticked_.insert({entry.card, entry.written});
        --chosen_;
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit chosenCountChanged(chosen_);
    return true;
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without this flag the view would offer no box to click, even though data() gives a check
    // state.
    if (index.column() == NameColumn) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Имя");
    case NumberColumn:
        return QStringLiteral("Номер");
    case GatewayColumn:
        return QStringLiteral("Куда");
    case NoteColumn:
        return QStringLiteral("Примечание");
    default:
        return {};
    }
}

QString ImportPreviewModel::gatewayText(int code) const {
    // Views ask for the same cells again and again, so each code's text is worked out once and
    // kept, across changes of plan too.
    auto known = gatewayTexts_.constFind(code);
    if (known == gatewayTexts_.cend()) known = gatewayTexts_.insert(code, OperatorTextsOf(code, gateways_).recipientLabel);
    return *known;
}

// The list is swapped between the two reset calls, so that views drop their old indexes before
// they read new rows.
void ImportSkippedModel::setSkipped(QList<SkippedContact> skipped) {
    beginResetModel();
    skipped_ = std::move(skipped);
    endResetModel();
}

int ImportSkippedModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(skipped_.size());
}

int ImportSkippedModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ImportSkippedModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= skipped_.size()) return {};
    const SkippedContact& skipped = skipped_[index.row()];
    // The name and the reason are repeated as tooltips, so that text cut off by a narrow column
    // can still be read.
    if (role == Qt::ToolTipRole && index.column() == NameColumn) return skipped.name;
    if (role == Qt::ToolTipRole && index.column() == ReasonColumn) return skipped.reason;
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case NameColumn:
        return skipped.name;
    case NumberColumn:
        return skipped.written;
    case ReasonColumn:
        return skipped.reason;
    case LineColumn:
        // Returned as it is stored and not made into text here.
        return skipped.line;
    default:
        return {};
    }
}

QVariant ImportSkippedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal header has captions; rows get none.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Имя");
    case NumberColumn:
        return QStringLiteral("Номер");
    case ReasonColumn:
        return QStringLiteral("Почему пропущен");
    case LineColumn:
        return QStringLiteral("Строка");
    default:
        return {};
    }
}
