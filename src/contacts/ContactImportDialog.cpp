// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ContactImportDialog.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "contacts/ImportGateway.h"
#include "contacts/ImportPreviewModel.h"
#include "contacts/PhoneNumbers.h"
#include "platform/Dialogs.h"
#include "platform/ZelvanoError.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows what an import would write and skip, plans it again whenever the user changes a choice,
// and writes it on request. The constructor builds the widgets, connects them and makes the first
// plan; from then on each change of gateway, city or policy ends in replan, which hands the
// results to the two list models and the labels. The plans are made against the names and groups
// readBook took, not against a fresh reading each time. importChosen writes the plan the model
// holds and closes the dialog only on success.
QTableView* newList(QAbstractItemModel* model, const QString& name, const QList<int>& widths, QWidget* parent) {
    auto* list = new QTableView(parent);
    list->setObjectName(name);
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->setShowGrid(false);
    list->verticalHeader()->hide();
    // Fixed rows and columns: a list of ten thousand rows measures none of them.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < widths.size(); ++column) list->setColumnWidth(column, widths[column]);
    return list;
}

}  // namespace

ContactImportDialog::ContactImportDialog(ContactFileContents contents, const QString& path,
                                         const GatewayCatalogue& gateways, Dialogs& dialogs, Wait wait, QWidget* parent)
    : QDialog(parent),
      contents_(std::move(contents)),
      dialogs_(dialogs),
      wait_(std::move(wait)),
      guard_(dialogs),
      choices_(ImportGatewayChoices(gateways)),
      region_(DefaultPhoneRegion()),
      entries_(new ImportPreviewModel(gateways, this)),
      skipped_(new ImportSkippedModel(this)) {
    setObjectName(QStringLiteral("ContactImportDialog"));
    setWindowTitle(QStringLiteral("Импорт контактов"));

    auto* summary = new QLabel(QFileInfo(path).fileName() + QStringLiteral(": ") + ImportFileSummary(contents_), this);
    summary->setObjectName(QStringLiteral("lbSummary"));
    summary->setWordWrap(true);

    cbGateway = new QComboBox(this);
    cbGateway->setObjectName(QStringLiteral("cbGateway"));
    // Added in the order of choices_, because gatewayChange and replan use the box's index as an
    // index into that list.
    for (const ImportGatewayChoice& choice : choices_) cbGateway->addItem(choice.caption);
    cbCity = new QComboBox(this);
    cbCity->setObjectName(QStringLiteral("cbCity"));
    cbCity->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbConflict = new QComboBox(this);
    cbConflict->setObjectName(QStringLiteral("cbConflict"));
    // The policy travels as item data, so replan does not depend on the order of the items. The
    // first one is the choice at the start: nothing in the book is replaced unless the user asks.
    cbConflict->addItem(QStringLiteral("пропустить"), static_cast<int>(NameConflict::Skip));
    cbConflict->addItem(QStringLiteral("заменить"), static_cast<int>(NameConflict::Replace));
    cbConflict->addItem(QStringLiteral("добавить с номером"), static_cast<int>(NameConflict::Rename));

    auto* gatewayRow = new QHBoxLayout;
    gatewayRow->addWidget(cbGateway, 1);
    auto* cityLabel = new QLabel(QStringLiteral("Город:"), this);
    cityLabel->setBuddy(cbCity);
    gatewayRow->addWidget(cityLabel);
    gatewayRow->addWidget(cbCity, 1);
    auto* choices = new QFormLayout;
    choices->addRow(QStringLiteral("Шлюз:"), gatewayRow);
    auto* conflictRow = new QHBoxLayout;
    conflictRow->addWidget(cbConflict);
    conflictRow->addStretch(1);
    choices->addRow(QStringLiteral("Если имя уже есть:"), conflictRow);

    tvEntries = newList(entries_, QStringLiteral("tvEntries"), {290, 110, 200}, this);
    tvSkipped = newList(skipped_, QStringLiteral("tvSkipped"), {55, 190, 130}, this);
    lbSkipped = new QLabel(this);
    lbSkipped->setObjectName(QStringLiteral("lbSkipped"));
    lbUnknownGroups = new QLabel(this);
    lbUnknownGroups->setObjectName(QStringLiteral("lbUnknownGroups"));
    lbUnknownGroups->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    btImport = buttons->addButton(ImportButtonCaption(0), QDialogButtonBox::AcceptRole);
    btImport->setObjectName(QStringLiteral("btImport"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addLayout(choices);
    layout->addWidget(new QLabel(QStringLiteral("Будут записаны:"), this));
    layout->addWidget(tvEntries, 3);
    layout->addWidget(lbSkipped);
    layout->addWidget(tvSkipped, 1);
    layout->addWidget(lbUnknownGroups);
    layout->addWidget(buttons);
    resize(760, 540);

    // The handlers are connected before the first plan is made below, so that a count the model
    // reports for it reaches the button.
    const GuardedHandlers on(this, guard_);
    // activated comes only from the user's choice, not from changes made by code. With
    // currentIndexChanged, refilling the cities in gatewayChange would start plans of its own.
    on(cbGateway, &QComboBox::activated, &ContactImportDialog::gatewayChange);
    on(cbCity, &QComboBox::activated, &ContactImportDialog::replan);
    on(cbConflict, &QComboBox::activated, &ContactImportDialog::replan);
    on(entries_, &ImportPreviewModel::chosenCountChanged, &ContactImportDialog::showChosenCount);
    // Only the click is handled, not the box's accepted signal: the dialog must stay open until
    // the writing has succeeded.
    on(btImport, &QPushButton::clicked, &ContactImportDialog::importChosen);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The book comes first, since gatewayChange fills the cities and then plans against bookNames_
    // and bookGroups_.
    readBook();
    gatewayChange();
}

// Defined here because destroying choices_ needs the whole ImportGatewayChoice, which the header
// only declares.
ContactImportDialog::~ContactImportDialog() = default;

void ContactImportDialog::readBook() {
    bookNames_ = AddressBookNames();
    bookGroups_ = NavigationGroups();
}

// The cities belong to the gateway, so they are filled anew before replan reads the city's index.
// A gateway without cities leaves the box empty and disabled.
void ContactImportDialog::gatewayChange() {
    const ImportGatewayChoice& choice = choices_.at(cbGateway->currentIndex());
    cbCity->clear();
    cbCity->addItems(choice.cities);
    cbCity->setEnabled(!choice.cities.isEmpty());
    replan();
}

void ContactImportDialog::replan() {
    // An empty city box has the index -1, which becomes 0 here. The settings are read from the
    // widgets before the wait, so that the work itself touches none of them.
    const ImportSettings settings{
        .code = ImportGatewayCode(choices_.at(cbGateway->currentIndex()), std::max(0, cbCity->currentIndex())),
        .region = region_,
        .onConflict = static_cast<NameConflict>(cbConflict->currentData().toInt())};
    ImportPlan plan;
    // The work fills a local by reference and the plan is read right after, so wait_ must return
    // only when the work is done.
    wait_([&] { plan = PlanContactImport(contents_.cards, settings, bookNames_, bookGroups_); });
    skipped_->setSkipped(plan.skipped);
    lbSkipped->setText(QStringLiteral("Пропущены (%1):").arg(plan.skipped.size()));
    // The list and its heading show only when something was skipped; otherwise the entries get the
    // room.
    lbSkipped->setVisible(!plan.skipped.isEmpty());
    tvSkipped->setVisible(!plan.skipped.isEmpty());
    const QString note = UnknownGroupsNote(plan.unknownGroups);
    lbUnknownGroups->setText(note);
    lbUnknownGroups->setVisible(!note.isEmpty());
    // Last, because the plan is moved away here and the lines above still read it. The planner
    // leaves every entry chosen, so a new plan does not carry over what the user unticked in the
    // previous one.
    entries_->setPlan(std::move(plan));
}

void ContactImportDialog::showChosenCount(int chosen) {
    btImport->setText(ImportButtonCaption(chosen));
    // With nothing chosen there is nothing to write, and the button is off.
    btImport->setEnabled(chosen > 0);
}

// A failure leaves the book as it was; the plan is made again against the book as it
// is now, since another copy of the program may have changed it meanwhile.
void ContactImportDialog::importChosen() {
    try {
        // The plan is taken from the model, which is where the one on show was handed to.
        wait_([this] { result_ = ApplyContactImport(entries_->plan()); });
    } catch (const ZelvanoError& failure) {
        dialogs_.MessageDlg(
            QStringLiteral("Контакты не импортированы, адресная книга не изменилась.\n") + failure.message(),
            MsgDlgType::Error, MsgDlgBtn::OK, 0);
        // Both steps are needed: replan alone would use the old names and could run into the same
        // conflict again. The dialog stays open with the new plan.
        readBook();
        replan();
        return;
    }
    accept();
}
