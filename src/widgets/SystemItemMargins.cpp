// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SystemItemMargins.h"

#include <QAbstractItemView>
#include <QProxyStyle>

namespace {

class SystemItemMarginsStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // The style adds one pixel to this on either side of a picture and a text.
        if (metric == PM_FocusFrameHMargin) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

void UseSystemItemMargins(QAbstractItemView& view) {
    auto* style = new SystemItemMarginsStyle;
    style->setParent(&view);  // a widget does not own its style
    view.setStyle(style);
}
