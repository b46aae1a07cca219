// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PartlyCheckedIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

// Every size here is asked of the style for this widget, so the icon matches the check boxes drawn
// beside it.
QIcon PartlyCheckedIcon(const QWidget& widget) {
    QStyleOptionButton box;
    box.initFrom(&widget);
    // This replaces the whole state that initFrom copied, so a disabled or hovered widget still
    // gives a normal, enabled mark.
    box.state = QStyle::State_Enabled | QStyle::State_NoChange;
    const QStyle& style = *widget.style();
    box.rect = QRect(0, 0, style.pixelMetric(QStyle::PM_IndicatorWidth, &box, &widget),
                     style.pixelMetric(QStyle::PM_IndicatorHeight, &box, &widget));
    const qreal scale = widget.devicePixelRatioF();
    QPixmap picture(box.rect.size() * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, &widget);
    painter.end();
    return QIcon(picture);
}
