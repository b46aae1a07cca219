// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/ElidedItemTips.h"

class QTreeView;

// Draws a tree's captions as the system's tree view with hot tracking does: the caption
// under the pointer underlined, in the highlight colour. A caption stops a few pixels short of the
// tree's right edge; a longer one is elided, and its tooltip is the whole caption.
class TreeCaptions : public ElidedItemTips {
public:
    static constexpr int kRightMargin = 4;

    // Gives the tree these captions, the system's item margins and the pointer
    // tracking hot tracking needs.
    static void SetUp(QTreeView& tree);

    using ElidedItemTips::ElidedItemTips;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
