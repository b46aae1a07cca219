#include "widgets/TreeCaptions.h"

#include "widgets/SystemItemMargins.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QTreeView>

void TreeCaptions::SetUp(QTreeView& tree) {
    UseSystemItemMargins(tree);
    tree.setItemDelegate(new TreeCaptions(&tree));
    tree.setMouseTracking(true);
    tree.viewport()->setAttribute(Qt::WA_Hover);
}

void TreeCaptions::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->rect.setRight(option->rect.right() - kRightMargin);
    option->textElideMode = Qt::ElideRight;
    if (option->state.testFlag(QStyle::State_MouseOver) && !option->state.testFlag(QStyle::State_Selected)) {
        option->font.setUnderline(true);
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Highlight));
    }
}

bool TreeCaptions::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) return false;
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = view->style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    // The style keeps a margin on either side of the text inside that rectangle.
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, view) + 1);
    if (item.fontMetrics.horizontalAdvance(item.text) + margins > room.width()) {
        QToolTip::showText(event->globalPos(), item.text, view->viewport(), room);
    } else {
        QToolTip::hideText();
    }
    return true;
}
