// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/DropDownList.h"

#include <QComboBox>
#include <QProxyStyle>

namespace {

// Changes one style hint for a single combo box and leaves the rest to the base style. Answering 0
// to SH_ComboBox_Popup selects the scrolling list, where maxVisibleItems counts.
class ListDropDownStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void DropDownList(QComboBox& combo) {
    auto* style = new ListDropDownStyle;
    style->setParent(&combo);  // a widget does not own its style
    combo.setStyle(style);
}
