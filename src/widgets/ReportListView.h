// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QTableView>
#include <QTimer>

// A list view in report mode as the system draws one: column headers, grid lines,
// whole rows selected one at a time, no editing, no sorting of its own, rows of one
// height, Home and End to the first and the last row, and the pointer a hand over
// the rows. Three options of the system's list, all off at first:
// - ColumnClick: the headers can be clicked, and a click is reported by ColumnClick;
// - HotTrack: the row under a pointer that rests on it becomes the selected row;
// - the selected row keeping its colours when the list loses the focus (the system's
//   HideSelection off).
// A cell shows at most kCellText characters of its text, as the system's list does,
// so that a field of megabytes (a hand-edited registry, say) is laid out in no time.
class TReportListView : public QTableView {
    Q_OBJECT

public:
    // The system's mouse hover time, after which a resting pointer selects.
    static constexpr int kHoverTime = 400;
    // The most characters a cell shows.
    static constexpr qsizetype kCellText = 259;

    explicit TReportListView(QWidget* parent = nullptr);

    void SetColumnClick(bool clickable);
    void SetHotTrack(bool hotTrack);
    void SetHideSelection(bool hide);

signals:
    // The list's change event, for a click, a key or hot tracking alike: for every row
    // that lost the selection and then every row that gained it, Change and then
    // SelectItem with the row's new state.
    void Change(const QModelIndex& item);
    void SelectItem(const QModelIndex& item, bool selected);
    void ColumnClick(int column);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void hoverTimeout();
    void fitRowHeight();

    bool hotTrack_ = false;
    QTimer hover_;
    QPoint hoverPosition_;
};
