// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ContactExportFile.h"

#include "platform/ZelvanoError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

// Settles where an export of the book goes and in which format, then writes it there.
// ContactExportTargetOf fixes path and format together, so WriteContactExport takes the pair as it
// stands. The bytes are built in memory before the file is opened and go through a QSaveFile,
// which replaces the destination only at commit. A step that fails throws a ZelvanoError, with the
// reason writeProblem finds by looking at the path.
ContactExportTarget ContactExportTargetOf(const QString& chosenPath, int filter) {
    const QString suffix = QFileInfo(chosenPath).suffix().toLower();
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard")) return {chosenPath, ContactExportFormat::VCard};
    if (suffix == QLatin1String("csv")) return {chosenPath, ContactExportFormat::Csv};
    // The extension is added, not exchanged: "book.new" with filter 1 becomes "book.new.csv".
    if (filter == 1) return {chosenPath + QStringLiteral(".csv"), ContactExportFormat::Csv};
    return {chosenPath + QStringLiteral(".vcf"), ContactExportFormat::VCard};
}

namespace {

// Why a file cannot be written there, in words the user reads: the toolkit's own text
// is English, so it is said only when the path shows no reason.
QString writeProblem(const QString& path, const QString& toolkitText) {
    const QFileInfo file(path);
    if (file.isDir()) return QStringLiteral("это папка, а не файл");
    const QFileInfo folder(file.absolutePath());
    // Asked before isDir and isWritable, which are false for a missing folder too and would give
    // the wrong reason.
    if (!folder.exists()) return QStringLiteral("нет папки «%1»").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir()) return QStringLiteral("часть пути — не папка");
    if (!folder.isWritable())
        return QStringLiteral("нет прав на запись в папку «%1»").arg(QDir::toNativeSeparators(folder.filePath()));
    return toolkitText;
}

}  // namespace

void WriteContactExport(const ContactExportTarget& target) {
    const QByteArray bytes = ExportAddressBook(target.format);
    QSaveFile file(target.path);
    const auto failed = [&] {
        return ZelvanoError(QStringLiteral("Не удалось записать файл «%1»: %2")
                                .arg(QDir::toNativeSeparators(target.path),
                                     writeProblem(target.path, file.errorString())));
    };
    if (!file.open(QIODevice::WriteOnly)) throw failed();
    // A short write throws before commit, so the file that was there stays.
    if (file.write(bytes) != bytes.size()) throw failed();
    if (!file.commit()) throw failed();
}
