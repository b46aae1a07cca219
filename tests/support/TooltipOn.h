// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QPoint>
#include <QString>
#include <QToolTip>
#include <QWidget>

// The tooltip a pointer resting on the widget at the point brings up; empty if none.
inline QString TooltipOn(QWidget* widget, QPoint at) {
    // QToolTip::hideText() hides only after a while, and a tip still showing would be
    // taken for the widget's: the tip's window is hidden at once instead.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("qtooltip_label")) top->hide();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
