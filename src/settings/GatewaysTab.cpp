// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/GatewaysTab.h"

#include "gateways/GatewayState.h"
#include "gateways/LoadedGateways.h"
#include "platform/ZelvanoError.h"
#include "platform/keyring/SecretRequest.h"
#include "settings/GatewayFolder.h"
#include "ui_GatewaysTab.h"
#include "widgets/ElidedItemTips.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// Where a row keeps the index of its file in the catalogue, and the file's name.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kFileRole = Qt::UserRole + 1;

}  // namespace

GatewaysTab::GatewaysTab(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::GatewaysTab>()),
      services_(context.services),
      guard_(context.guard),
      gateways_(context.gateways),
      pmExamples(new QMenu(this)) {
    ui_->setupUi(this);
    pmExamples->setObjectName(QStringLiteral("pmExamples"));
    ui_->sbExamples->setMenu(pmExamples);
    const int columnWidths[] = {36, 110};
    for (int column = 0; column < 2; ++column) ui_->lvGateways->setColumnWidth(column, columnWidths[column]);
    ui_->lvGateways->setItemDelegate(new ElidedItemTips(ui_->lvGateways));

    const GuardedHandlers on(this, context.guard);
    on(ui_->sbKeys, &QPushButton::clicked, &GatewaysTab::sbKeysClick);
    on(ui_->sbOpenFolder, &QPushButton::clicked, &GatewaysTab::sbOpenFolderClick);
    on(ui_->sbReload, &QPushButton::clicked, &GatewaysTab::sbReloadClick);
    on(pmExamples, &QMenu::aboutToShow, &GatewaysTab::pmExamplesPopup);
    on(pmExamples, &QMenu::triggered, &GatewaysTab::pmExamplesClick);
    on(ui_->lvGateways, &QTreeWidget::itemSelectionChanged, &GatewaysTab::lvGatewaysChange);
}

GatewaysTab::~GatewaysTab() = default;

// Filled once the tab is drawn: a keyring that takes its time then waits in front of
// the tab, not of the page shown before.
void GatewaysTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (filled_) return;
    filled_ = true;
    QTimer::singleShot(0, this, [this] { guard_([this] { ShowGateways(); }); });
}

// The selected file stays selected: by its name, as a reload may list files before it.
void GatewaysTab::ShowGateways() {
    const QTreeWidgetItem* current = ui_->lvGateways->currentItem();
    const QString selectedFile = current ? current->data(0, kFileRole).toString() : QString();
    const int selectedRow = ui_->lvGateways->currentIndex().row();
    // The rows still point into the catalogue before a reload: no change handler may
    // run on them while they go.
    const QSignalBlocker quiet(ui_->lvGateways);
    ui_->lvGateways->clear();
    const QList<GatewayFileEntry>& entries = gateways_.catalogue().entries();
    QTreeWidgetItem* reselected = nullptr;
    for (int at = 0; at < entries.size(); ++at) {
        const GatewayFileEntry& entry = entries.at(at);
        const GatewayState state = StateOf(entry, gateways_.secrets());
        auto* row = new QTreeWidgetItem(ui_->lvGateways);
        row->setText(0, entry.id != 0 ? QString::number(entry.id) : QStringLiteral("—"));
        row->setText(1, entry.gateway ? entry.gateway->name : entry.fileName);
        row->setText(2, state.text);
        row->setData(0, kEntryRole, at);
        row->setData(0, kFileRole, entry.fileName);
        if (!selectedFile.isEmpty() && entry.fileName == selectedFile) reselected = row;
    }
    // A folder that cannot be read is no empty one: the state names it and the reason.
    if (const QString problem = gateways_.catalogue().folderProblem(); !problem.isEmpty())
        ui_->lGatewayState->setText(problem);
    else if (entries.isEmpty())
        ui_->lGatewayState->setText(
            QStringLiteral("В папке шлюзов нет файлов *.json. Добавьте пример и впишите в него свои данные."));
    const int count = ui_->lvGateways->topLevelItemCount();
    if (!reselected && count > 0) reselected = ui_->lvGateways->topLevelItem(std::clamp(selectedRow, 0, count - 1));
    if (reselected) ui_->lvGateways->setCurrentItem(reselected);
    ShowKeyringState();
    lvGatewaysChange();
}

// Said on the tab for as long as it holds, rather than in a box: the details the
// keyring gave (often a D-Bus message) are in the tooltip.
void GatewaysTab::ShowKeyringState() {
    const std::optional<KeyringProblem>& problem = gateways_.secrets().keyringProblem();
    ui_->lKeyringState->setVisible(problem.has_value());
    ui_->lKeyringState->setText(problem ? KeyringProblemNotice(*problem) : QString());
    ui_->lKeyringState->setToolTip(problem ? problem->details : QString());
}

void GatewaysTab::lvGatewaysChange() {
    const QTreeWidgetItem* row = ui_->lvGateways->currentItem();
    const UserGateway* gateway = selectedGateway();
    ui_->sbKeys->setEnabled(gateway && !gateway->secretNames().isEmpty());
    if (!row) return;
    const GatewayFileEntry& entry = gateways_.catalogue().entries().at(row->data(0, kEntryRole).toInt());
    // A broken file's state names the file already.
    ui_->lGatewayState->setText(entry.gateway ? entry.fileName + QStringLiteral(": ") + row->text(2) : row->text(2));
}

const UserGateway* GatewaysTab::selectedGateway() const {
    const QTreeWidgetItem* row = ui_->lvGateways->currentItem();
    if (!row) return nullptr;
    const GatewayFileEntry& entry = gateways_.catalogue().entries().at(row->data(0, kEntryRole).toInt());
    return entry.gateway ? &*entry.gateway : nullptr;
}

// The prompt says where the secrets go; the user hears otherwise only when the keyring
// fails to keep them now, in one box.
void GatewaysTab::sbKeysClick() {
    const UserGateway* gateway = selectedGateway();
    if (!gateway) return;
    const std::optional<QStringList> values =
        services_.secretPrompt.AskSecrets(gateways_.secrets().StoreRequest(*gateway));
    if (!values) return;
    const std::optional<KeyringProblem> failed = gateways_.secrets().StoreGiven(*gateway, *values);
    ShowGateways();
    if (failed) services_.dialogs.MessageDlg(KeyringProblemNotice(*failed), MsgDlgType::Information, MsgDlgBtn::OK, 0);
}

void GatewaysTab::sbOpenFolderClick() {
    const QString& folder = gateways_.folder();
    MakeGatewayFolder(folder);
    if (!services_.shell.Open(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)))
        throw ZelvanoError(
            QStringLiteral("Не удаётся открыть папку шлюзов «%1»: на рабочем столе нет программы для просмотра папок")
                .arg(folder));
}

void GatewaysTab::sbReloadClick() {
    gateways_.Reload();
    ShowGateways();
}

void GatewaysTab::pmExamplesPopup() {
    pmExamples->clear();
    const QString folder = GatewayExamplesFolder();
    const QStringList names = GatewayExampleNames(folder);
    for (const QString& name : names) pmExamples->addAction(name)->setData(QDir(folder).filePath(name));
    if (names.isEmpty()) pmExamples->addAction(QStringLiteral("Примеров нет"))->setEnabled(false);
}

// The copy is listed at once; it needs the user's own data before it can send.
void GatewaysTab::pmExamplesClick(const QAction* item) {
    const QString copy = CopyGatewayExample(item->data().toString(), gateways_.folder());
    gateways_.Reload();
    ShowGateways();
    services_.dialogs.MessageDlg(QStringLiteral("Пример скопирован в %1.\r\n"
                                                "Впишите в него свои данные, задайте ключи и нажмите «Обновить».")
                                     .arg(copy),
                                 MsgDlgType::Information, MsgDlgBtn::OK, 0);
}
