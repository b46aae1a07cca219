#include "widgets/ReportListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

TReportListView::TReportListView(QWidget* parent) : QTableView(parent) {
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
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fitRowHeight();

    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    hover_.setSingleShot(true);
    hover_.setInterval(kHoverTime);
    hover_.callOnTimeout(this, &TReportListView::hoverTimeout);
}

void TReportListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    for (const QItemSelection* rows : {&deselected, &selected})
        for (const QItemSelectionRange& range : *rows)
            for (int row = range.top(); row <= range.bottom(); ++row) emit Change(model()->index(row, 0));
}

// Home and End go to the first and the last row, as in the system's list.
QModelIndex TReportListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void TReportListView::mouseMoveEvent(QMouseEvent* event) {
    QTableView::mouseMoveEvent(event);
    hoverPosition_ = event->position().toPoint();
    hover_.start();
}

bool TReportListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) hover_.stop();
    return QTableView::viewportEvent(event);
}

void TReportListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) fitRowHeight();
    QTableView::changeEvent(event);
}

void TReportListView::hoverTimeout() {
    if (QApplication::mouseButtons() != Qt::NoButton || !selectionModel()) return;
    const QModelIndex item = indexAt(hoverPosition_);
    if (item.isValid() && !selectionModel()->isRowSelected(item.row()))
        selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A line of text and a little room, as the system's list rows are.
void TReportListView::fitRowHeight() { verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 3); }
