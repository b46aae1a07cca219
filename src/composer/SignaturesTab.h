// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/SignatureFile.h"
#include "frame/PageContext.h"

#include <QWidget>

#include <memory>

class QStringListModel;

namespace Ui {
class SignaturesTab;
}

// The "Подписи" tab of the options page: the signature phrases in the list box
// lbSignature, its editor, and the list's file. The phrases are the model the window
// gives the tab, which the message toolbar's menu reads too.
//
// The four buttons of the tab's button group act as one radio group; which of them is
// pressed is the editor's mode: Add pressed is adding, Edit pressed is editing, and the
// hidden sbtemp pressed (or Delete) is neither.
class SignaturesTab : public QWidget {
public:
    // Fills the list with the built-in phrases, which it keeps when the file cannot be
    // loaded.
    SignaturesTab(const PageContext& context, QStringListModel& phrases, QWidget* parent);
    ~SignaturesTab() override;

    // Replaces the list with the file's phrases; the list keeps what it holds when the
    // file cannot be read.
    void LoadSignatures();

private:
    void SaveSignatures();
    void sbAddFromSignatureListClick();
    void sbEditFromSignatureListClick();
    void sbDelFromSignatureListClick();
    void eNewSignatureChange();
    void sbAcceptClick();
    void sbCancelEditSignatureClick();
    void lbSignatureClick();

    void showEditor(bool shown);
    void closeEditor();
    // The row of the selected phrase; -1 when none is selected.
    int selectedPhrase() const;
    // Leaves no phrase selected.
    void deselectPhrase();

    std::unique_ptr<Ui::SignaturesTab> ui_;
    const QString& installDir_;
    QStringListModel& phrases_;
    SignatureFile file_;
    // Set while the program changes the list or its selection: only the user's changes
    // of the selection run lbSignatureClick.
    bool programChange_ = false;
};
