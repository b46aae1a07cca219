#include "platform/Cp1251Fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Types text as the keyboard does, one key press per character (QTest's key clicks
// take only Latin-1 keys).
void type(QWidget* field, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
        QCoreApplication::sendEvent(field, &press);
        i += n - 1;
    }
}

}  // namespace

TEST(Cp1251Fields, TypedAndPastedCharactersOutsideTheCodePageShowAsQuestionMarks) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    RestrictTextFieldsToCp1251(&form);

    QSignalSpy changes(edit, &QLineEdit::textChanged);
    type(edit, QStringLiteral("Ёж€"));
    edit->insert(QStringLiteral("ü😀x"));  // as a paste does
    EXPECT_EQ(edit->text(), QStringLiteral("Ёж€??x"));
    EXPECT_EQ(edit->cursorPosition(), 6);
    // No change ever carried a character the code page cannot hold.
    for (const auto& args : changes) EXPECT_FALSE(args.at(0).toString().contains(QStringLiteral("ü")));

    type(combo->lineEdit(), QStringLiteral("Україна 😀"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Україна ?"));
}
