// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/OutboxOutcomeModel.h"

#include "platform/EscapeControls.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <climits>

namespace {

QString outcomeTextOf(const QString& who, OutboxState state, const QString& reason) {
    switch (state) {
        // Only the reason tells the two kinds of queued row apart: with one, the row waits for
        // another try.
        case OutboxState::Queued:
            return reason.isEmpty() ? who + QStringLiteral(" — в очереди")
                                    : who + QStringLiteral(" — ждёт повтора: ") + reason;
        case OutboxState::Posting:
            return who + QStringLiteral(" — отправляется…");
        case OutboxState::Sent:
            return who + QStringLiteral(" — отправлено");
        case OutboxState::Failed:
            return who + QStringLiteral(" — не отправлено: ") + reason;
        case OutboxState::Uncertain:
            return who + QStringLiteral(" — неизвестно, дошло ли: ") + reason;
    }
    // Reached only by a value outside the enumeration; the recipient is then shown without a
    // state.
    return who;
}

QString outcomeText(const QString& name, const QString& number, OutboxState state, const QString& reason) {
    // Both values go in with one arg call, so a "%2" inside a name is not taken for the number's
    // place.
    const QString who = name == number ? number : QStringLiteral("%1 (%2)").arg(name, number);
    // Done last, over the finished line, so that control characters in the reason are covered as
    // well as those in the name.
    return ControlsAsBlanks(outcomeTextOf(who, state, reason));
}

}  // namespace

QString OutboxOutcomeText(const OutboxRow& row) { return outcomeText(row.name, row.number, row.state, row.reason); }

// Works in two steps: changes to listed rows are made at once, new rows are gathered in added and
// inserted together at the end. byId_ gives each row its final position beforehand: with 3 rows
// listed, the first new one gets 3 and is found again as added[3 - 3]. This holds because lines_
// does not grow inside the loop.
void OutboxOutcomeModel::apply(const QList<OutboxRow>& rows) {
    std::vector<Line> added;
    int firstChanged = INT_MAX;
    int lastChanged = -1;
    for (const OutboxRow& row : rows) {
        const auto known = byId_.constFind(row.id);
        if (known != byId_.cend()) {
            // A row may change twice in one batch, also one the batch adds.
            const auto at = static_cast<std::size_t>(*known);
            Line& line = at < lines_.size() ? lines_[at] : added[at - lines_.size()];
            // The row moves from its old state's count to the new one's, so the counts always add
            // up to the rows known; an unchanged state comes out even.
            countIn(line.state, -1);
            line.state = row.state;
            line.reason = row.reason;
            countIn(line.state, 1);
            // Only rows the view already has need a change notice; a new one is first seen in its
            // latest state.
            if (at < lines_.size()) {
                firstChanged = std::min(firstChanged, *known);
                lastChanged = std::max(lastChanged, *known);
            }
            continue;
        }
        byId_.insert(row.id, static_cast<int>(lines_.size() + added.size()));
        added.push_back({row.id, row.name, row.number, row.state, row.reason});
        countIn(row.state, 1);
    }
    // One notice spans everything between the outermost changes: rows 2 and 40 give 2 to 40. It
    // goes out before the insertion, while the counts already include the new rows and rowCount()
    // does not.
    if (lastChanged >= 0) emit dataChanged(index(firstChanged), index(lastChanged), {Qt::DisplayRole});
    if (added.empty()) return;
    const auto first = static_cast<int>(lines_.size());
    // Both ends are inclusive: 2 rows added to 3 are 3 to 4. An empty batch has no such range,
    // hence the return above.
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    lines_.insert(lines_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    endInsertRows();
}

// Lines, positions and counts go together: a position left in byId_ would point at a row no longer
// there.
void OutboxOutcomeModel::clear() {
    beginResetModel();
    lines_.clear();
    byId_.clear();
    counts_ = {};
    endResetModel();
}

int OutboxOutcomeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant OutboxOutcomeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Line& line = lines_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return outcomeText(line.name, line.number, line.state, line.reason);
        case Qt::ForegroundRole:
            if (line.state == OutboxState::Failed) return QBrush(QColor(0xb0, 0x00, 0x00));
            if (line.state == OutboxState::Uncertain) return QBrush(QColor(0x90, 0x60, 0x00));
            return {};
        default:
            return {};
    }
}
