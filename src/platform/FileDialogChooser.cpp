// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileDialogChooser.h"

#include <QDir>
#include <QFileDialog>

#include <algorithm>

QString FileDialogChooser::OpenFileName(const QString& title, const QStringList& filters) {
    return QFileDialog::getOpenFileName(owner_, title, QDir::homePath(), filters.join(QStringLiteral(";;")));
}

FileChooser::SaveChoice FileDialogChooser::SaveFileName(const QString& title, const QStringList& filters,
                                                        const QString& suggestedName) {
    QString chosenFilter = filters.value(0);
    const QString path = QFileDialog::getSaveFileName(owner_, title, QDir::home().filePath(suggestedName),
                                                      filters.join(QStringLiteral(";;")), &chosenFilter);
    return {path, std::max(0, static_cast<int>(filters.indexOf(chosenFilter)))};
}
