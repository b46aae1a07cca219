// The signature phrases of TFrmMain: the list on the options page's "Подписи" tab with
// its editor, the list's file, and the message toolbar's menu that appends a phrase to
// the message. The four buttons of the tab's button group act as one radio group;
// which of them is pressed is the editor's mode: Add pressed is adding, Edit pressed is
// editing, and the hidden sbtemp pressed (or Delete) is neither.

#include "Main.h"
#include "composer/BuiltInSignatures.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>

#include <initializer_list>

namespace {

constexpr int kAddPicture = 50;
constexpr int kEditPicture = 51;
constexpr int kDeletePicture = 52;
constexpr int kAcceptPicture = 53;
constexpr int kCancelPicture = 54;

// The editor: the edit field, its character counter with the counter's label, and the
// accept and cancel buttons.
void ShowSignatureEditor(TFrmMain& w, bool shown) {
    for (QWidget* part : std::initializer_list<QWidget*>{w.eNewSignature, w.sbAccept, w.sbCancelEditSignature, w.Label5,
                                                         w.stLenghtSignature})
        part->setVisible(shown);
    if (shown) w.eNewSignature->setFocus();
}

// Empties and hides the editor and leaves the group with Edit pressed and disabled.
void CloseSignatureEditor(TFrmMain& w) {
    w.eNewSignature->clear();
    ShowSignatureEditor(w, false);
    w.sbEditFromSignatureList->setChecked(true);
    w.sbEditFromSignatureList->setEnabled(false);
}

// The row of the selected phrase; -1 when none is selected.
int SelectedSignature(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}

// Leaves no phrase selected. Only the user's changes of the selection run the list's
// click handler.
void DeselectSignature(QListWidget& list) {
    const QSignalBlocker quiet(&list);
    list.setCurrentRow(-1);
}

QStringList SignaturePhrases(const QListWidget& list) {
    QStringList phrases;
    for (int row = 0; row < list.count(); ++row) phrases.append(list.item(row)->text());
    return phrases;
}

}  // namespace

void TFrmMain::SetUpSignatures() {
    sbAddFromSignatureList->setIcon(ImageList.icon(kAddPicture));
    sbEditFromSignatureList->setIcon(ImageList.icon(kEditPicture));
    sbDelFromSignatureList->setIcon(ImageList.icon(kDeletePicture));
    sbAccept->setIcon(ImageList.icon(kAcceptPicture));
    sbCancelEditSignature->setIcon(ImageList.icon(kCancelPicture));
    lbSignature->addItems(BuiltInSignatures());  // kept when the file cannot be loaded
}

// The list keeps what it holds when the file cannot be read.
void TFrmMain::LoadSignatures() {
    const QStringList phrases = SignaturesFile.Load(SignaturesPath(InstallDir));
    const QSignalBlocker quiet(lbSignature);
    lbSignature->clear();
    lbSignature->addItems(phrases);
}

void TFrmMain::SaveSignatures() { SignaturesFile.Save(SignaturesPath(InstallDir), SignaturePhrases(*lbSignature)); }

void TFrmMain::sbAddFromSignatureListClick() {
    eNewSignature->clear();
    ShowSignatureEditor(*this, true);
}

// The button, or a double click on the list.
void TFrmMain::sbEditFromSignatureListClick() {
    const int row = SelectedSignature(*lbSignature);
    if (row < 0) return;
    sbEditFromSignatureList->setChecked(true);
    eNewSignature->setText(lbSignature->item(row)->text());
    ShowSignatureEditor(*this, true);
}

// Without asking. With no phrase selected nothing is removed and the file is written
// all the same.
void TFrmMain::sbDelFromSignatureListClick() {
    if (const int row = SelectedSignature(*lbSignature); row >= 0) {
        const QSignalBlocker quiet(lbSignature);
        delete lbSignature->takeItem(row);
    }
    DeselectSignature(*lbSignature);
    sbDelFromSignatureList->setEnabled(false);
    SaveSignatures();
}

void TFrmMain::eNewSignatureChange() {
    const QString text = eNewSignature->text();
    sbAccept->setEnabled(!text.isEmpty());
    stLenghtSignature->setText(QString::number(text.size()));
}

// Acts by the mode; the list is written to the file in every mode.
void TFrmMain::sbAcceptClick() {
    const QString phrase = eNewSignature->text();
    if (sbEditFromSignatureList->isChecked()) {
        if (const int row = SelectedSignature(*lbSignature); row >= 0) lbSignature->item(row)->setText(phrase);
        DeselectSignature(*lbSignature);
    } else if (sbAddFromSignatureList->isChecked()) {
        lbSignature->addItem(phrase);
    }
    CloseSignatureEditor(*this);
    SaveSignatures();
}

// Shows the file again: what was saved stays, the rest is discarded. The list is
// emptied first, so a file that cannot be read leaves it empty.
void TFrmMain::sbCancelEditSignatureClick() {
    CloseSignatureEditor(*this);
    {
        const QSignalBlocker quiet(lbSignature);
        lbSignature->clear();
    }
    LoadSignatures();
}

// A phrase selected enables Edit and Delete and presses the hidden sbtemp, so that no
// visible button of the group stays pressed.
void TFrmMain::lbSignatureClick() {
    CloseSignatureEditor(*this);
    const bool selected = SelectedSignature(*lbSignature) >= 0;
    sbDelFromSignatureList->setEnabled(selected);
    sbEditFromSignatureList->setEnabled(selected);
    if (selected) sbtemp->setChecked(true);
}

// The menu is made anew from the list each time it opens. A phrase "-" is a separator
// line; an "&" marks the next character as the item's access key and is kept in the
// item's text.
void TFrmMain::pmSignaturePopup() {
    pmSignature->clear();
    for (const QString& phrase : SignaturePhrases(*lbSignature)) {
        if (phrase == QLatin1String("-"))
            pmSignature->addSeparator();
        else
            pmSignature->addAction(phrase);
    }
}

// Setting the whole text runs mMsgChange and empties what the box can undo.
void TFrmMain::pmSignatureClick(QAction* item) { mMsg->SetText(mMsg->Text() + QLatin1Char(' ') + item->text()); }
