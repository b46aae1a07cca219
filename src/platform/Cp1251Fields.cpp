// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251Fields.h"

#include "platform/Cp1251.h"

#include <QComboBox>
#include <QLineEdit>

QValidator::State Cp1251Validator::validate(QString& input, int& pos) const {
    const QString restricted = Cp1251::restrictToCodePage(input);
    if (restricted.size() != input.size()) {
        // A character outside the Basic Multilingual Plane was two units and is now one
        // "?": keep the cursor behind the same characters.
        pos = static_cast<int>(Cp1251::restrictToCodePage(input.left(pos)).size());
    }
    input = restricted;
    return Acceptable;
}

void RestrictTextFieldsToCp1251(QWidget* root) {
    auto* validator = new Cp1251Validator(root);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        // An editable combo box's line edit takes its validator from the combo box.
        if (qobject_cast<QComboBox*>(edit->parentWidget())) continue;
        if (!edit->validator()) edit->setValidator(validator);
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>())
        if (combo->isEditable() && !combo->validator()) combo->setValidator(validator);
}
