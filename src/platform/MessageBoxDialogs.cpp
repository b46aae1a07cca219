// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MessageBoxDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

struct DialogButton {
    MsgDlgBtn id;
    const char* caption;
    ModalResult result;
};

// In the order the standard dialog shows them.
constexpr DialogButton kButtons[] = {
    {MsgDlgBtn::Yes, "&Yes", ModalResult::Yes},    {MsgDlgBtn::No, "&No", ModalResult::No},
    {MsgDlgBtn::OK, "OK", ModalResult::OK},        {MsgDlgBtn::Cancel, "Cancel", ModalResult::Cancel},
    {MsgDlgBtn::Help, "&Help", ModalResult::None},
};

QString titleOf(MsgDlgType kind) {
    switch (kind) {
        case MsgDlgType::Warning:
            return QStringLiteral("Warning");
        case MsgDlgType::Error:
            return QStringLiteral("Error");
        case MsgDlgType::Information:
            return QStringLiteral("Information");
        case MsgDlgType::Confirmation:
            return QStringLiteral("Confirmation");
    }
    return QString();
}

QMessageBox::Icon iconOf(MsgDlgType kind) {
    switch (kind) {
        case MsgDlgType::Warning:
            return QMessageBox::Warning;
        case MsgDlgType::Error:
            return QMessageBox::Critical;
        case MsgDlgType::Information:
            return QMessageBox::Information;
        case MsgDlgType::Confirmation:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// Modal to the main window whichever window is active, the help window included, so
// that the box is centred on the main window and goes with it.
void MessageBoxDialogs::makeModal(QMessageBox& box) const {
    if (QWidget* owner = owner_ ? owner_.data() : QApplication::activeWindow()) {
        box.setParent(owner, box.windowFlags());
        box.setWindowModality(Qt::WindowModal);
    }
}

MessageBoxDialogs::MessageBoxDialogs(QString applicationTitle, HelpEngine& help)
    : applicationTitle_(std::move(applicationTitle)), help_(help) {}

ModalResult MessageBoxDialogs::MessageDlg(const QString& text, MsgDlgType kind, MsgDlgButtons buttons,
                                          int helpContext) {
    QMessageBox box(iconOf(kind), titleOf(kind), text);
    box.setTextFormat(Qt::PlainText);
    makeModal(box);

    struct Added {
        const DialogButton* which;
        QPushButton* button;
    };
    QList<Added> added;
    for (const DialogButton& button : kButtons) {
        if (!buttons.testFlag(button.id)) continue;
        const auto role = button.id == MsgDlgBtn::Help ? QMessageBox::HelpRole : QMessageBox::AcceptRole;
        added.append({&button, box.addButton(QString::fromUtf8(button.caption), role)});
    }
    const auto find = [&added](MsgDlgBtn wanted) -> QPushButton* {
        for (const Added& a : added)
            if (a.which->id == wanted) return a.button;
        return nullptr;
    };
    // OK is the default where there is one, else Yes; Esc answers Cancel, else No, else OK.
    QPushButton* byDefault = find(MsgDlgBtn::OK);
    if (!byDefault) byDefault = find(MsgDlgBtn::Yes);
    if (byDefault) box.setDefaultButton(byDefault);
    QPushButton* escape = find(MsgDlgBtn::Cancel);
    if (!escape) escape = find(MsgDlgBtn::No);
    if (!escape) escape = find(MsgDlgBtn::OK);
    box.setEscapeButton(escape);

    // Every button closes a QMessageBox; after Help the box comes straight back.
    QAbstractButton* clicked = nullptr;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&clicked](QAbstractButton* b) { clicked = b; });
    for (;;) {
        clicked = nullptr;
        box.exec();
        if (clicked && clicked == find(MsgDlgBtn::Help)) {
            help_.ShowTopic(helpContext);
            continue;
        }
        if (!clicked) clicked = escape;  // closed from the title bar
        for (const Added& a : added)
            if (a.button == clicked) return a.which->result;
        return ModalResult::None;
    }
}

void MessageBoxDialogs::ErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, applicationTitle_, text);
    box.setTextFormat(Qt::PlainText);
    // A button of its own, as the other dialogs have: a standard one carries an icon.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    makeModal(box);
    box.exec();
}
