#include "settings/GatewaysTab.h"

#include "gateways/GatewayState.h"
#include "gateways/LoadedGateways.h"
#include "settings/GatewayFolder.h"
#include "ui_GatewaysTab.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QUrl>

#include <algorithm>

namespace {

// Where a row keeps the index of its file in the catalogue.
constexpr int kEntryRole = Qt::UserRole;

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

    const GuardedHandlers on(this, context.guard);
    on(ui_->sbKeys, &QPushButton::clicked, &GatewaysTab::sbKeysClick);
    on(ui_->sbOpenFolder, &QPushButton::clicked, &GatewaysTab::sbOpenFolderClick);
    on(ui_->sbReload, &QPushButton::clicked, &GatewaysTab::sbReloadClick);
    on(pmExamples, &QMenu::aboutToShow, &GatewaysTab::pmExamplesPopup);
    on(pmExamples, &QMenu::triggered, &GatewaysTab::pmExamplesClick);
    on(ui_->lvGateways, &QTreeWidget::itemSelectionChanged, &GatewaysTab::GatewayListChange);
}

GatewaysTab::~GatewaysTab() = default;

void GatewaysTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (filled_) return;
    filled_ = true;
    guard_([this] { ShowGateways(); });
}

void GatewaysTab::ShowGateways() {
    const int selected = ui_->lvGateways->currentIndex().row();
    ui_->lvGateways->clear();
    const QList<GatewayFileEntry>& entries = gateways_.catalogue().entries();
    for (int at = 0; at < entries.size(); ++at) {
        const GatewayFileEntry& entry = entries.at(at);
        const GatewayState state = StateOf(entry, gateways_.secrets());
        auto* row = new QTreeWidgetItem(ui_->lvGateways);
        row->setText(0, entry.id != 0 ? QString::number(entry.id) : QStringLiteral("—"));
        row->setText(1, entry.gateway ? entry.gateway->name : entry.fileName);
        row->setText(2, state.text);
        row->setData(0, kEntryRole, at);
    }
    if (entries.isEmpty())
        ui_->lGatewayState->setText(
            QStringLiteral("В папке шлюзов нет файлов *.json. Добавьте пример и впишите в него свои данные."));
    if (ui_->lvGateways->topLevelItemCount() > 0)
        ui_->lvGateways->setCurrentItem(
            ui_->lvGateways->topLevelItem(std::clamp(selected, 0, ui_->lvGateways->topLevelItemCount() - 1)));
    GatewayListChange();
}

void GatewaysTab::GatewayListChange() {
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

// A field left empty keeps the secret as it is. Without a keyring the secrets given are
// kept for this run only, and the user is told so.
void GatewaysTab::sbKeysClick() {
    const UserGateway* gateway = selectedGateway();
    if (!gateway) return;
    const QStringList names = gateway->secretNames();
    const std::optional<QStringList> values = services_.secretPrompt.AskSecrets(gateway->name, names);
    if (!values) return;
    bool inMemoryOnly = false;
    for (int at = 0; at < names.size() && at < values->size(); ++at)
        if (!values->at(at).isEmpty() && !gateways_.secrets().Store(gateway->id, names.at(at), values->at(at)))
            inMemoryOnly = true;
    ShowGateways();
    if (inMemoryOnly)
        services_.dialogs.MessageDlg(
            QStringLiteral("Связка ключей недоступна: ключи сохранены только до выхода из программы."),
            MsgDlgType::Information, MsgDlgBtn::OK, 0);
}

void GatewaysTab::sbOpenFolderClick() {
    MakeGatewayFolder(gateways_.folder());
    services_.shell.Open(QUrl::fromLocalFile(gateways_.folder()).toString(QUrl::FullyEncoded));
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
