// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/TreeCaptions.h"

#include "widgets/SystemItemMargins.h"

#include <QTreeView>

void TreeCaptions::SetUp(QTreeView& tree) {
    UseSystemItemMargins(tree);
    // The view does not take ownership of its delegate; the parent passed here deletes it with the
    // tree.
    tree.setItemDelegate(new TreeCaptions(&tree));
    tree.setMouseTracking(true);
    tree.viewport()->setAttribute(Qt::WA_Hover);
}

void TreeCaptions::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // Comes first, as the lines below adjust what it filled in.
    ElidedItemTips::initStyleOption(option, index);
    // A right edge at 199 becomes 195.
    option->rect.setRight(option->rect.right() - kRightMargin);
    // A selected row keeps its usual look under the pointer.
    if (option->state.testFlag(QStyle::State_MouseOver) && !option->state.testFlag(QStyle::State_Selected)) {
        option->font.setUnderline(true);
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Highlight));
    }
}
