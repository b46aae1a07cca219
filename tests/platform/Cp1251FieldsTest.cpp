// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251Fields.h"
#include "support/TypeText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

// Types and inserts text into a restricted line edit and an editable combo box, and checks that
// characters outside Windows-1251 turn into question marks without ever appearing in a change
// signal.
TEST(Cp1251Fields, TypedAndPastedCharactersOutsideTheCodePageShowAsQuestionMarks) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    // Must come before the restriction, as a combo box has a line edit only while it is editable.
    combo->setEditable(true);
    RestrictTextFieldsToCp1251(&form);

    QSignalSpy changes(edit, &QLineEdit::textChanged);
    TypeText(edit, QStringLiteral("Ёж€"));
    edit->insert(QStringLiteral("ü😀x"));  // as a paste does
    EXPECT_EQ(edit->text(), QStringLiteral("Ёж€??x"));
    // Three typed characters, two marks and the x.
    EXPECT_EQ(edit->cursorPosition(), 6);
    // No change ever carried a character the code page cannot hold.
    for (const auto& args : changes) EXPECT_FALSE(args.at(0).toString().contains(QStringLiteral("ü")));

    TypeText(combo->lineEdit(), QStringLiteral("Україна 😀"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Україна ?"));
}
