// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileChooser.h"

#include <QPointer>
#include <QWidget>

// Files chosen with QFileDialog, modal to the main window once it is set.
class FileDialogChooser : public FileChooser {
public:
    QString OpenFileName(const QString& title, const QStringList& filters) override;
    SaveChoice SaveFileName(const QString& title, const QStringList& filters, const QString& suggestedName) override;

    // The window the dialogs are modal to from now on; it may be destroyed first.
    void setOwner(QWidget* owner) { owner_ = owner; }

private:
    QPointer<QWidget> owner_;
};
