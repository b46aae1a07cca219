#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QTableView>
#include <QTimer>

// A list view in report mode as the system draws one: column headers, grid lines,
// whole rows selected one at a time, no editing, no sorting, rows of one height, and
// hot tracking: the row under a pointer that rests on it becomes the selected row,
// and the pointer is a hand over the rows.
class TReportListView : public QTableView {
    Q_OBJECT

public:
    // The system's mouse hover time, after which a resting pointer selects.
    static constexpr int kHoverTime = 400;

    explicit TReportListView(QWidget* parent = nullptr);

signals:
    // A row gained or lost the selection (those that lost it are reported first): the
    // list's change event, for a click, a key or hot tracking alike.
    void Change(const QModelIndex& item);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void hoverTimeout();
    void fitRowHeight();

    QTimer hover_;
    QPoint hoverPosition_;
};
