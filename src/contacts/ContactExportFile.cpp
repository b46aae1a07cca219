// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ContactExportFile.h"

#include "platform/ZelvanoError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

ContactExportTarget ContactExportTargetOf(const QString& chosenPath, int filter) {
    const QString suffix = QFileInfo(chosenPath).suffix().toLower();
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard")) return {chosenPath, ContactExportFormat::VCard};
    if (suffix == QLatin1String("csv")) return {chosenPath, ContactExportFormat::Csv};
    if (filter == 1) return {chosenPath + QStringLiteral(".csv"), ContactExportFormat::Csv};
    return {chosenPath + QStringLiteral(".vcf"), ContactExportFormat::VCard};
}

void WriteContactExport(const ContactExportTarget& target) {
    const QByteArray bytes = ExportAddressBook(target.format);
    QSaveFile file(target.path);
    const auto failed = [&] {
        return ZelvanoError(QStringLiteral("Не удалось записать файл «%1»: %2")
                                .arg(QDir::toNativeSeparators(target.path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly)) throw failed();
    if (file.write(bytes) != bytes.size()) throw failed();
    if (!file.commit()) throw failed();
}
