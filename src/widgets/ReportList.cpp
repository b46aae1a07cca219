/*
 * Turns an existing tree view into a grid-like list in one call: a delegate draws the cell borders
 * that a tree view lacks, and the header and palette are changed in place.
 */
#include "widgets/ReportList.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

// Draws each cell as usual, then its right and bottom edges as grid lines.
class GridLinesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QStyle* style = option.widget ? option.widget->style() : nullptr;
        // The style hands the grid colour over as a plain int holding an ARGB value. An option
        // without a widget has no style to ask, so the palette's Mid serves.
        const QColor grid = style ? QColor::fromRgba(static_cast<QRgb>(
                                        style->styleHint(QStyle::SH_Table_GridLineColor, &option, option.widget)))
                                  : option.palette.color(QPalette::Mid);
        painter->save();
        painter->setPen(grid);
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

}  // namespace

void SetUpReportList(QTreeView* list, const QList<int>& columnWidths) {
    // A view does not own its delegate; the list as parent deletes it.
    list->setItemDelegate(new GridLinesDelegate(list));
    list->header()->setSectionsClickable(true);
    for (int column = 0; column < columnWidths.size(); ++column)
        list->header()->resizeSection(column, columnWidths[column]);
    // A view without focus paints with the Inactive colours, so these are made equal to the Active
    // ones.
    QPalette palette = list->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    list->setPalette(palette);
}
