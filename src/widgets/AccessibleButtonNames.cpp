// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/AccessibleButtonNames.h"

#include <QAbstractButton>

// Names the buttons that exist below root at the call; one added later stays unnamed until another
// call.
void NameCaptionlessButtons(QWidget& root) {
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty() || !button->accessibleName().isEmpty()) continue;
        button->setAccessibleName(button->statusTip());
    }
}
