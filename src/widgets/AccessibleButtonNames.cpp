#include "widgets/AccessibleButtonNames.h"

#include <QAction>
#include <QToolButton>

namespace {

QString hintOf(const QAbstractButton& button) {
    if (!button.statusTip().isEmpty()) return button.statusTip();
    const auto* toolButton = qobject_cast<const QToolButton*>(&button);
    const QAction* action = toolButton ? toolButton->defaultAction() : nullptr;
    return action ? action->statusTip() : QString();
}

}  // namespace

void NameCaptionlessButtons(QWidget& root) {
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty() || !button->accessibleName().isEmpty()) continue;
        button->setAccessibleName(hintOf(*button));
    }
}
