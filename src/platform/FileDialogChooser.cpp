// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileDialogChooser.h"

#include <QDir>
#include <QFileDialog>

#include <algorithm>

namespace {

// The desktop's own dialog speaks the desktop's language; Qt's, used where the
// desktop offers none, is given Russian labels.
void labelInRussian(QFileDialog& dialog, const QString& accept) {
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
}

// The extension of the filter's first pattern: "csv" for "CSV (*.csv)".
QString firstExtension(const QString& filter) {
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    if (star < 0) return {};
    qsizetype end = star + 2;
    while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
    return filter.mid(star + 2, end - star - 2);
}

}  // namespace

QString FileDialogChooser::OpenFileName(const QString& title, const QStringList& filters) {
    QFileDialog dialog(owner_, title, QDir::homePath());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    labelInRussian(dialog, QStringLiteral("Открыть"));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

FileChooser::SaveChoice FileDialogChooser::SaveFileName(const QString& title, const QStringList& filters,
                                                        const QString& suggestedName) {
    QFileDialog dialog(owner_, title, QDir::home().filePath(suggestedName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    labelInRussian(dialog, QStringLiteral("Сохранить"));
    // A name typed without an extension gets the chosen filter's, before the dialog
    // asks whether to replace a file of that name.
    dialog.setDefaultSuffix(firstExtension(filters.value(0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(firstExtension(filter)); });
    if (dialog.exec() != QDialog::Accepted) return {};
    return {dialog.selectedFiles().value(0),
            std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())))};
}
