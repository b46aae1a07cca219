// SPDX-License-Identifier: GPL-3.0-or-later
// The address book's contacts in and out: a vCard or CSV file read off the user
// interface thread and shown in the import's preview, which writes what the user
// keeps; the book written whole to a file the user picks.

#include "addressbook/AddressBookPage.h"
#include "contacts/ContactExportFile.h"
#include "contacts/ContactFile.h"
#include "contacts/ContactImportDialog.h"
#include "contacts/ImportPreviewModel.h"
#include "frame/Main.h"
#include "frame/OffUiThread.h"
#include "gateways/LoadedGateways.h"
#include "widgets/StatusBar.h"

#include <optional>

namespace {

const QString kImportTitle = QStringLiteral("Импорт контактов");
const QString kExportTitle = QStringLiteral("Экспорт контактов");

}  // namespace

// A file that cannot be read fails here, naming the file and the line, before the
// preview opens: nothing is written.
void TFrmMain::importContacts(const QString& path) {
    const QString file =
        path.isEmpty() ? services_.files.OpenFileName(kImportTitle, {QStringLiteral("Контакты (*.vcf *.vcard *.csv)")})
                       : path;
    if (file.isEmpty()) return;
    std::optional<ContactFileContents> contents;
    RunOffUiThread([&] { contents = ReadContactFile(file); });
    ContactImportDialog preview(std::move(*contents), file, gateways_->catalogue(), services_.dialogs,
                                [](const std::function<void()>& work) { RunOffUiThread(work); }, this);
    if (preview.exec() != QDialog::Accepted) return;
    addressBookPage().tsAddressBookShow();
    statusBar().setPanelText(1, ImportResultText(preview.result()));
}

void TFrmMain::exportContacts() {
    const FileChooser::SaveChoice chosen =
        services_.files.SaveFileName(kExportTitle, {QStringLiteral("vCard 4.0 (*.vcf)"), QStringLiteral("CSV (*.csv)")},
                                     QStringLiteral("Контакты.vcf"));
    if (chosen.path.isEmpty()) return;
    const ContactExportTarget target = ContactExportTargetOf(chosen.path, chosen.filter);
    RunOffUiThread([&] { WriteContactExport(target); });
}
