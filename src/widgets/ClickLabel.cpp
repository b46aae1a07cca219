// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ClickLabel.h"

#include <QMouseEvent>

// Pairs a press with its release through pressed_, which is reset before clicked() runs its
// handlers; accepted events stop at the label.
void ClickLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) emit clicked();
}
