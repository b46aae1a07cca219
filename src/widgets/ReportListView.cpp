// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ReportListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Shortens the text before it is measured and elided, so the cost of a cell is bounded by
// kCellText; the model's value stays whole.
class CutCellText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        // Values of other types are formatted by the locale first and are not cut.
        if (value.typeId() == QMetaType::QString)
            return QStyledItemDelegate::displayText(value.toString().left(TReportListView::kCellText), locale);
        return QStyledItemDelegate::displayText(value, locale);
    }
};

}  // namespace

TReportListView::TReportListView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new CutCellText(this));
    setShowGrid(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Fixed row heights keep a list of a million rows as quick as a short one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header emits sectionClicked only while its sections are clickable, so the connection
    // below stays silent until SetColumnClick turns it on.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TReportListView::ColumnClick);
    fitRowHeight();

    viewport()->setCursor(Qt::PointingHandCursor);
    hover_.setSingleShot(true);
    hover_.setInterval(kHoverTime);
    hover_.callOnTimeout(this, &TReportListView::hoverTimeout);
}

void TReportListView::SetColumnClick(bool clickable) { horizontalHeader()->setSectionsClickable(clickable); }

void TReportListView::SetHotTrack(bool hotTrack) {
    hotTrack_ = hotTrack;
    // Without mouse tracking, move events come only while a button is held. Switching off also
    // stops a running wait, which would otherwise still select a row.
    viewport()->setMouseTracking(hotTrack);
    if (!hotTrack) hover_.stop();
}

void TReportListView::SetHideSelection(bool hide) {
    QPalette colours = palette();
    // The colours are read from the application's palette, not the list's own: an earlier call may
    // have overwritten the list's Inactive colours, and hiding could not be restored from them.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role,
                         QApplication::palette(this).color(hide ? QPalette::Inactive : QPalette::Active, role));
    setPalette(colours);
}

void TReportListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    // Going from row 2 to row 5 emits Change and SelectItem(false) for row 2, then Change and
    // SelectItem(true) for row 5. The index given is in column 0, whichever cell was clicked.
    for (const QItemSelection* rows : {&deselected, &selected})
        for (const QItemSelectionRange& range : *rows)
            for (int row = range.top(); row <= range.bottom(); ++row) {
                const QModelIndex item = model()->index(row, 0);
                emit Change(item);
                emit SelectItem(item, rows == &selected);
            }
}

// Home and End go to the first and the last row, as in the system's list.
QModelIndex TReportListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Without Ctrl the table view would move along the current row to its first or last column.
    if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void TReportListView::mouseMoveEvent(QMouseEvent* event) {
    QTableView::mouseMoveEvent(event);
    if (!hotTrack_) return;
    hoverPosition_ = event->position().toPoint();
    // Starting a running timer begins its wait anew, so the timeout comes kHoverTime after the
    // last move.
    hover_.start();
}

bool TReportListView::viewportEvent(QEvent* event) {
    // Once the pointer has left, the stored position no longer says where it rests.
    if (event->type() == QEvent::Leave) hover_.stop();
    return QTableView::viewportEvent(event);
}

void TReportListView::changeEvent(QEvent* event) {
    // The row height is fixed, so it has to be worked out again for the new font.
    if (event->type() == QEvent::FontChange) fitRowHeight();
    QTableView::changeEvent(event);
}

void TReportListView::hoverTimeout() {
    // A held button means a click or drag is under way, which hovering must not disturb; before a
    // model is set there is no selection model.
    if (QApplication::mouseButtons() != Qt::NoButton || !selectionModel()) return;
    // The row is looked up now, not at the last move, so after scrolling it is the one under the
    // pointer. Below the last row the index is invalid and the selection stays.
    const QModelIndex item = indexAt(hoverPosition_);
    if (item.isValid() && !selectionModel()->isRowSelected(item.row()))
        selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A line of text and a little room, as the system's list rows are.
void TReportListView::fitRowHeight() { verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 3); }
