// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/HintTooltips.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

HintTooltips::HintTooltips(QWidget* window) : QObject(window), window_(window) {
    // A tool button takes its tooltip from its action whenever the action changes, so
    // the tooltip is stopped where it would show rather than cleared where it is set.
    QCoreApplication::instance()->installEventFilter(this);
}

bool HintTooltips::eventFilter(QObject* target, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !target->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(target);
    if (widget->window() != window_ || widget->property(kHintShown).toBool()) return false;
    const auto* view = qobject_cast<const QAbstractItemView*>(widget->parentWidget());
    if (view && view->viewport() == widget) return false;
    event->ignore();
    return true;
}
