// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

class QWidget;

// A one-line text field of the program holds only what Windows-1251 can: any other
// character typed or pasted shows as "?" at once, so that what the user sees is what
// is stored and sent.
class Cp1251Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Gives every line edit and editable combo box under root the validator (a field that
// already has a validator of its own keeps it).
void RestrictTextFieldsToCp1251(QWidget* root);
