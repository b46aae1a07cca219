#include "widgets/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QProxyStyle>

namespace {

class ScrollingMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Menu_Scrollable) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

QMenu* NewPopupMenu(QWidget* owner) {
    auto* menu = new QMenu(owner);
    auto* style = new ScrollingMenuStyle;
    style->setParent(menu);  // a widget does not own its style
    menu->setStyle(style);
    return menu;
}

PopupMenuItems::PopupMenuItems(QMenu& menu) : menu_(menu), old_(menu.actions()) {}

PopupMenuItems::~PopupMenuItems() {
    for (qsizetype i = used_; i < old_.size(); ++i) delete old_[i];  // which takes it off the menu
}

void PopupMenuItems::set(bool separator, const Item& item) {
    QAction* action = nullptr;
    if (used_ < old_.size()) {
        action = old_[used_];
    } else {
        action = new QAction(&menu_);
        menu_.addAction(action);
    }
    ++used_;
    action->setSeparator(separator);
    action->setText(QString(item.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    action->setData(item.data);
    action->setStatusTip(item.hint);
    action->setObjectName(item.objectName);
}

void PopupMenuItems::add(const Item& item) { set(false, item); }

void PopupMenuItems::addSeparator() { set(true, {}); }
