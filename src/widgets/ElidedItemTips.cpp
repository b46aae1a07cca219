// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ElidedItemTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

// Elides cell texts and decides when a tooltip shows the whole. helpEvent calls initStyleOption
// too, so it measures the text and font that are drawn.
void ElidedItemTips::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideRight;
}

bool ElidedItemTips::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) return false;
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = view->style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    // The style keeps a margin on either side of the text inside that rectangle.
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, view) + 1);
    // With a focus margin of 2 the margins are 6, so a 95-pixel text in a 100-pixel room gets a
    // tooltip.
    if (item.fontMetrics.horizontalAdvance(item.text) + margins > room.width()) {
        QToolTip::showText(event->globalPos(), item.text, view->viewport(), room);
    } else {
        // Removes a tip still showing from another cell.
        QToolTip::hideText();
    }
    return true;
}
