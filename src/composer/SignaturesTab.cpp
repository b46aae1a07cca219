// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/SignaturesTab.h"

#include "composer/BuiltInSignatures.h"
#include "platform/Cp1251Fields.h"
#include "ui_SignaturesTab.h"

#include <QScopedValueRollback>
#include <QStringListModel>

#include <initializer_list>

namespace {

constexpr int kAddPicture = 50;
constexpr int kEditPicture = 51;
constexpr int kDeletePicture = 52;
constexpr int kAcceptPicture = 53;
constexpr int kCancelPicture = 54;

}  // namespace

SignaturesTab::SignaturesTab(const PageContext& context, QStringListModel& phrases, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::SignaturesTab>()), installDir_(context.installDir), phrases_(phrases) {
    ui_->setupUi(this);
    RestrictTextFieldsToCp1251(this);
    ui_->lbSignature->setModel(&phrases_);
    ui_->sbAddFromSignatureList->setIcon(context.pictures.icon(kAddPicture));
    ui_->sbEditFromSignatureList->setIcon(context.pictures.icon(kEditPicture));
    ui_->sbDelFromSignatureList->setIcon(context.pictures.icon(kDeletePicture));
    ui_->sbAccept->setIcon(context.pictures.icon(kAcceptPicture));
    ui_->sbCancelEditSignature->setIcon(context.pictures.icon(kCancelPicture));
    phrases_.setStringList(BuiltInSignatures());

    const GuardedHandlers on(this, context.guard);
    on(ui_->sbAddFromSignatureList, &QToolButton::clicked, &SignaturesTab::sbAddFromSignatureListClick);
    on(ui_->sbEditFromSignatureList, &QToolButton::clicked, &SignaturesTab::sbEditFromSignatureListClick);
    on(ui_->lbSignature, &QAbstractItemView::doubleClicked, &SignaturesTab::sbEditFromSignatureListClick);
    on(ui_->sbDelFromSignatureList, &QToolButton::clicked, &SignaturesTab::sbDelFromSignatureListClick);
    on(ui_->eNewSignature, &QLineEdit::textChanged, &SignaturesTab::eNewSignatureChange);
    on(ui_->sbAccept, &QToolButton::clicked, &SignaturesTab::sbAcceptClick);
    on(ui_->sbCancelEditSignature, &QToolButton::clicked, &SignaturesTab::sbCancelEditSignatureClick);
    on(ui_->lbSignature->selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
        if (!programChange_) lbSignatureClick();
    });
}

SignaturesTab::~SignaturesTab() = default;

void SignaturesTab::LoadSignatures() {
    const QStringList phrases = file_.Load(SignaturesPath(installDir_));
    const QScopedValueRollback quiet(programChange_, true);
    phrases_.setStringList(phrases);
}

void SignaturesTab::SaveSignatures() { file_.Save(SignaturesPath(installDir_), phrases_.stringList()); }

void SignaturesTab::sbAddFromSignatureListClick() {
    ui_->eNewSignature->clear();
    showEditor(true);
}

// The button, or a double click on the list.
void SignaturesTab::sbEditFromSignatureListClick() {
    const int row = selectedPhrase();
    if (row < 0) return;
    ui_->sbEditFromSignatureList->setChecked(true);
    ui_->eNewSignature->setText(phrases_.stringList().at(row));
    showEditor(true);
}

// Without asking. With no phrase selected nothing is removed and the file is written
// all the same.
void SignaturesTab::sbDelFromSignatureListClick() {
    if (const int row = selectedPhrase(); row >= 0) {
        const QScopedValueRollback quiet(programChange_, true);
        phrases_.removeRows(row, 1);
    }
    deselectPhrase();
    ui_->sbDelFromSignatureList->setEnabled(false);
    SaveSignatures();
}

void SignaturesTab::eNewSignatureChange() {
    const QString text = ui_->eNewSignature->text();
    ui_->sbAccept->setEnabled(!text.isEmpty());
    ui_->stLenghtSignature->setText(QString::number(text.size()));
}

// Acts by the mode; the list is written to the file in every mode.
void SignaturesTab::sbAcceptClick() {
    const QString phrase = ui_->eNewSignature->text();
    if (ui_->sbEditFromSignatureList->isChecked()) {
        if (const int row = selectedPhrase(); row >= 0) phrases_.setData(phrases_.index(row), phrase);
        deselectPhrase();
    } else if (ui_->sbAddFromSignatureList->isChecked()) {
        const int row = phrases_.rowCount();
        phrases_.insertRows(row, 1);
        phrases_.setData(phrases_.index(row), phrase);
    }
    closeEditor();
    SaveSignatures();
}

// Shows the file again: what was saved stays, the rest is discarded. The list is
// emptied first, so a file that cannot be read leaves it empty.
void SignaturesTab::sbCancelEditSignatureClick() {
    closeEditor();
    {
        const QScopedValueRollback quiet(programChange_, true);
        phrases_.setStringList({});
    }
    LoadSignatures();
}

// A phrase selected enables Edit and Delete and presses the hidden sbtemp, so that no
// visible button of the group stays pressed.
void SignaturesTab::lbSignatureClick() {
    closeEditor();
    const bool selected = selectedPhrase() >= 0;
    ui_->sbDelFromSignatureList->setEnabled(selected);
    ui_->sbEditFromSignatureList->setEnabled(selected);
    if (selected) ui_->sbtemp->setChecked(true);
}

// The editor: the edit field, its character counter with the counter's label, and the
// accept and cancel buttons.
void SignaturesTab::showEditor(bool shown) {
    for (QWidget* part : std::initializer_list<QWidget*>{ui_->eNewSignature, ui_->sbAccept, ui_->sbCancelEditSignature,
                                                         ui_->Label5, ui_->stLenghtSignature})
        part->setVisible(shown);
    if (shown) ui_->eNewSignature->setFocus();
}

// Empties and hides the editor and leaves the group with Edit pressed and disabled.
void SignaturesTab::closeEditor() {
    ui_->eNewSignature->clear();
    showEditor(false);
    ui_->sbEditFromSignatureList->setChecked(true);
    ui_->sbEditFromSignatureList->setEnabled(false);
}

int SignaturesTab::selectedPhrase() const {
    const QModelIndexList selected = ui_->lbSignature->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void SignaturesTab::deselectPhrase() {
    const QScopedValueRollback quiet(programChange_, true);
    ui_->lbSignature->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::ClearAndSelect);
}
