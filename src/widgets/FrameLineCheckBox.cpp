// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FrameLineCheckBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

int FrameLineY(const QGroupBox& group) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.textAlignment = group.alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isFlat()) option.features |= QStyleOptionFrame::Flat;
    const QRect frame = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &group);
    return group.y() + frame.top();
}

void PutOnFrameLine(QCheckBox& box, const QGroupBox& group) {
    box.setGeometry(box.x(), FrameLineY(group) - box.height() / 2, box.sizeHint().width(), box.height());
    // Opaque, so that the line stops at the box, as behind a window of its own.
    box.setAutoFillBackground(true);
}
