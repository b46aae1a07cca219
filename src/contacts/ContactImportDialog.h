// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contacts/ContactFile.h"
#include "contacts/ContactImport.h"
#include "platform/EventGuard.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class Dialogs;
class GatewayCatalogue;
class ImportPreviewModel;
class ImportSkippedModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
struct ImportGatewayChoice;

// "Импорт контактов": the preview of an import before anything is written. It shows
// the file's contacts as entries of the book, with the gateway their numbers go to
// (and the operator's city), what to do with a name the book has already, what is
// skipped and why, and the groups that do not exist. The user unticks what they do
// not want; "Импортировать (N)" writes the rest in one transaction, or nothing when it
// fails, which a message tells; "Отмена" writes nothing.
class ContactImportDialog : public QDialog {
    Q_OBJECT

public:
    // How the dialog waits for planning and writing, which take a while for thousands
    // of contacts: the window runs them off its thread.
    using Wait = std::function<void(const std::function<void()>& work)>;

    // The contents as read from the file; the gateways' catalogue outlives the dialog.
    ContactImportDialog(ContactFileContents contents, const QString& path, const GatewayCatalogue& gateways,
                        Dialogs& dialogs, Wait wait, QWidget* parent);
    ~ContactImportDialog() override;

    // What the import wrote, once the dialog is accepted.
    const ImportResult& result() const { return result_; }

private:
    // Reads the book's names and groups, which the plans are made against.
    void readBook();
    // Plans the cards again for the gateway and the policy chosen now.
    void replan();
    void gatewayChange();
    void importChosen();
    void showChosenCount(int chosen);

    ContactFileContents contents_;
    Dialogs& dialogs_;
    Wait wait_;
    EventGuard guard_;
    QList<ImportGatewayChoice> choices_;
    QStringList bookNames_;
    QList<NavigationGroup> bookGroups_;
    QString region_;
    ImportResult result_;
    ImportPreviewModel* entries_;
    ImportSkippedModel* skipped_;
    QComboBox* cbGateway;
    QComboBox* cbCity;
    QComboBox* cbConflict;
    QTableView* tvEntries;
    QTableView* tvSkipped;
    QLabel* lbSkipped;
    QLabel* lbUnknownGroups;
    QPushButton* btImport;
};
