// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/Main.h"

#include "addressbook/AddressBookPage.h"
#include "composer/MessageCounters.h"
#include "composer/NewMessagePage.h"
#include "composer/SignaturesTab.h"
#include "frame/TTNIndex.h"
#include "frame/UnitSetStatusBar.h"
#include "gateways/LoadedGateways.h"
#include "net/TcpTransport.h"
#include "platform/Fonts.h"
#include "platform/StrToInt.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "sentlog/SentMessagesPage.h"
#include "settings/GatewaysTab.h"
#include "settings/OptionsPage.h"
#include "settings/UnitOptions.h"
#include "ui_Main.h"
#include "widgets/AccessibleButtonNames.h"
#include "widgets/HintTooltips.h"
#include "widgets/TreeCaptions.h"
#include "window/AboutPage.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QScreen>
#include <QStringListModel>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral(".:Zelvano:.");
const QString kGroupsKey = kSettingsKey + QStringLiteral("\\Groups");

constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

}  // namespace

TFrmMain::TFrmMain(const PlatformServices& services, QWidget* parent)
    : QWidget(parent, kFrame),
      ui_(std::make_unique<Ui::TFrmMain>()),
      services_(services),
      guard_(services.dialogs),
      ActionList(this, guard_),
      IdHTTP1(routedTransport()),
      gateways_(std::make_unique<LoadedGateways>(GatewayCatalogue::DefaultFolder(), gatewaySecretSources())) {
    // Verdana 11 pixels; DejaVu Sans, much like it and with Cyrillic, where it is missing.
    setFont(FontOf({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}, 11));
    ui_->setupUi(this);
    setUpWindow();
    setUpActions();
    // The pages creation fills. Their handlers are connected as they are built, before
    // FormCreate: creation already runs some of them (setting the option boxes runs
    // their click handlers).
    aboutPage_ = build<AboutPage>(ui_->tsAbout);
    optionsPage_ = build<OptionsPage>(ui_->tsOptions, IdHTTP1);
    signatureList_ = new QStringListModel(this);
    signaturesTab_ = build<SignaturesTab>(optionsPage_->signaturesTabHost(), *signatureList_);
    build<GatewaysTab>(optionsPage_->addTab(QStringLiteral("Шлюзы")));

    const GuardedHandlers on(this, guard_);
    on(ui_->TreeView, &QTreeWidget::itemSelectionChanged, &TFrmMain::TreeViewChange);
    pmGroup_ = new QMenu(this);
    pmGroup_->setObjectName(QStringLiteral("pmGroup"));
    ui_->TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    on(ui_->TreeView, &QWidget::customContextMenuRequested, &TFrmMain::treeContextMenu);
    onPageShow(ui_->tsAddressBook, [this] { addressBookPage().tsAddressBookShow(); });
    guard_([this] { FormCreate(); });
}

TFrmMain::~TFrmMain() = default;

NewMessagePage& TFrmMain::newMessagePage() {
    if (!newMessagePage_) {
        newMessagePage_ = build<NewMessagePage>(ui_->tsNewSMS, *signatureList_, aSendSMS);
        GuardedHandlers(this, guard_)(newMessagePage_, &NewMessagePage::addNumberChosen,
                                      &TFrmMain::openAddressBookEditor);
    }
    return *newMessagePage_;
}

AddressBookPage& TFrmMain::addressBookPage() {
    if (!addressBookPage_) {
        addressBookPage_ = build<AddressBookPage>(ui_->tsAddressBook);
        const GuardedHandlers on(this, guard_);
        on(addressBookPage_, &AddressBookPage::writeToChosen, &TFrmMain::writeTo);
        on(addressBookPage_, &AddressBookPage::importContacts, &TFrmMain::importContacts);
        on(addressBookPage_, &AddressBookPage::exportContacts, &TFrmMain::exportContacts);
    }
    return *addressBookPage_;
}

SentMessagesPage& TFrmMain::sentMessagesPage() {
    if (!sentMessagesPage_) sentMessagesPage_ = build<SentMessagesPage>(ui_->tsSentMsgs);
    return *sentMessagesPage_;
}

template <typename Page, typename... Arguments>
Page* TFrmMain::build(QWidget* host, Arguments&&... arguments) {
    auto* page = new Page(pageContext(), std::forward<Arguments>(arguments)..., host);
    NameCaptionlessButtons(*page);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    page->show();
    return page;
}

PageContext TFrmMain::pageContext() {
    return {.services = services_,
            .guard = guard_,
            .actions = ActionList,
            .pictures = ImageList,
            .statusBar = *ui_->StatusBar,
            .installDir = InstallDir,
            .gateways = *gateways_};
}

// A keyring out of use is told where it matters, with no box of its own: in the prompt
// for a secret and on the gateways tab.
GatewaySecrets::Sources TFrmMain::gatewaySecretSources() {
    return {.keyring = &services_.keyring, .prompt = [this](const SecretRequest& request) -> std::optional<QString> {
                const auto values = services_.secretPrompt.AskSecrets(request);
                if (!values || values->value(0).isEmpty()) return std::nullopt;
                return values->value(0);
            }};
}

std::unique_ptr<HttpTransport> TFrmMain::routedTransport(std::shared_ptr<SendCancel> cancel) const {
    return std::make_unique<TcpTransport>(
        [&network = services_.network](const NetworkEndpoint& asked) { return network.Route(asked); }, nullptr,
        std::move(cancel));
}

void TFrmMain::onPageShow(QWidget* page, std::function<void()> handler) {
    GuardedHandlers(this, guard_)(ui_->pcMain, &QStackedWidget::currentChanged, [this, page, handler] {
        if (ui_->pcMain->currentWidget() == page) handler();
    });
}

TStatusBar& TFrmMain::statusBar() const { return *ui_->StatusBar; }

bool TFrmMain::shown(const QWidget& page) const { return ui_->pcMain->currentWidget() == page.parentWidget(); }

void TFrmMain::setUpWindow() {
    setFixedSize(size());
    QIcon icon = ImageList.icon(0);
    icon.addFile(QStringLiteral(":/icons/zelvano-32.xpm"));
    setWindowIcon(icon);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    new HintTooltips(this);

    // The tree hot-tracks, keeps its selection visible without the focus, and elides a
    // caption too long for it, whose tooltip then shows it whole.
    QTreeWidget* tree = ui_->TreeView;
    TreeCaptions::SetUp(*tree);
    QPalette palette = tree->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    tree->setPalette(palette);
}

void TFrmMain::setUpActions() {
    HelpContents = ActionList.Add(QStringLiteral("HelpContents"), {.caption = QStringLiteral("Помощь"),
                                                                   .shortcut = QKeySequence(Qt::Key_F1),
                                                                   .execute = [this] { HelpContentsExecute(); }});
    aClose = ActionList.Add(QStringLiteral("aClose"), {.caption = QStringLiteral("Закрыть"),
                                                       .shortcut = QKeySequence(Qt::Key_F10),
                                                       .execute = [this] { aCloseExecute(); }});
    aSendSMS = ActionList.Add(QStringLiteral("aSendSMS"), {.caption = QStringLiteral("Отправить"),
                                                           .hint = QStringLiteral("Отправка сообщения"),
                                                           .execute = [this] { aSendSMSExecute(); },
                                                           .update = [this] { aSendSMSUpdate(); }});
    // Ctrl with either Enter key: the main one and the keypad's.
    aSendSMS->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aSendSMS->setEnabled(false);
}

// Creation reads, in this order: the version label of the about page; the install
// directory, the product file and the stored proxy, in one opening of the settings
// key; the option boxes; the signature list. A failure ends it at that step. The
// contact links show the built-in addresses at once and those of the product file as
// soon as it is read. A damaged registry file ends it before the settings key: the
// window runs on with nothing read or saved, and refuses to send, since the product
// file of an unknown install directory cannot say where messages should go.
void TFrmMain::FormCreate() {
    aboutPage_->setVersionText(QStringLiteral("Версия 1.3.7 b"));
    aboutPage_->showContactLinks(product_);
    productRefusal_ = DamagedHiveMessage(RootKey::CurrentUser);
    if (!productRefusal_.isEmpty()) throw ZelvanoError(productRefusal_);
    {
        Registry reg(RootKey::CurrentUser);
        reg.openKey(kSettingsKey, true);  // when it cannot be opened, every value reads as absent
        InstallDir = reg.readString(kInstallDirValue);
        LoadProductSettings();
        aboutPage_->showContactLinks(product_);
        ApplyStoredProxy(reg, IdHTTP1);
    }
    optionsPage_->LoadOptions();
    signaturesTab_->LoadSignatures();
}

// A refused product file is reported and start goes on with the built-in settings;
// the sends are refused then (aSendSMSExecute), so that no message goes to a gateway
// the user did not mean.
void TFrmMain::LoadProductSettings() {
    try {
        product_ = ProductSettings::Load(InstallDir);
    } catch (const ZelvanoError& refusal) {
        productRefusal_ = refusal.message();
        guard_.report(refusal);
    }
}

// Showing the window builds the tree, then applies the keyboard-layout option. The
// outbox is looked at once the window is on the screen, so that its offer comes over
// the window.
void TFrmMain::FormShow() {
    BuildNavigationTree();
    optionsPage_->ApplyKeyboardLayout();
    QMetaObject::invokeMethod(
        this, [this] { guard_([this] { offerOutbox(); }); }, Qt::QueuedConnection);
}

void TFrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (formShown_) return;
    formShown_ = true;
    guard_([this] { FormShow(); });
}

QTreeWidgetItem* TFrmMain::addNode(QTreeWidgetItem* parent, const QString& caption, int kind, int imageIndex) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui_->TreeView);
    node->setText(0, caption);
    node->setData(0, Qt::UserRole, QVariant::fromValue(TTNIndex{caption, kind}));
    // Only the normal picture is the node's own; a selected node shows the list's first.
    QIcon icon;
    icon.addPixmap(ImageList.icon(imageIndex).pixmap(16), QIcon::Normal);
    icon.addPixmap(ImageList.icon(0).pixmap(16), QIcon::Selected);
    node->setIcon(0, icon);
    return node;
}

void TFrmMain::BuildNavigationTree() {
    ui_->TreeView->clear();
    QTreeWidgetItem* root = addNode(nullptr, QStringLiteral("Zelvano"), kRootNode, 0);
    addNode(root, QStringLiteral("Написать новое"), kNewMessageNode, 24);
    QTreeWidgetItem* book = addNode(root, QStringLiteral("Записная книжка"), kAddressBookNode, 34);
    {
        Registry reg(RootKey::CurrentUser);
        reg.openKey(kGroupsKey, true);  // the program never writes a group itself
        // A value whose data is not a string or whose name is no integer is reported
        // and skipped; the groups around it and the nodes below are still built.
        for (const QString& name : reg.getValueNames()) {
            try {
                const QString caption = reg.readString(name);
                addNode(book, caption, StrToInt(name), 34);
            } catch (const std::exception& failure) {
                guard_.report(failure);
            }
        }
    }
    addNode(root, QStringLiteral("Отправленные"), kSentNode, 33);
    addNode(root, QStringLiteral("Настройки"), kOptionsNode, 6);
    root->setExpanded(true);
    book->setExpanded(true);
}

void TFrmMain::TreeViewChange() {
    const QList<QTreeWidgetItem*> selected = ui_->TreeView->selectedItems();
    if (selected.isEmpty()) return;
    const auto node = selected.first()->data(0, Qt::UserRole).value<TTNIndex>();
    const QString caption = kCaption + QStringLiteral(" - ") + node.Caption;
    switch (node.Kind) {
        case kRootNode:
            ui_->pcMain->setCurrentWidget(ui_->tsAbout);
            setWindowTitle(kCaption);
            SetStatusBarAbout(*ui_->StatusBar);
            break;
        case kNewMessageNode: {
            const NewMessagePage& page = newMessagePage();
            ui_->pcMain->setCurrentWidget(ui_->tsNewSMS);
            const MessageCounters counters = page.counters();
            SetStatusBarNewMessage(*ui_->StatusBar, QString::number(counters.length), SmsCountText(counters));
            setWindowTitle(caption);
            break;
        }
        case kAddressBookNode:
            SetStatusBarAddressBook(*ui_->StatusBar);  // the page's show handler writes into both panels
            ui_->pcMain->setCurrentWidget(ui_->tsAddressBook);
            setWindowTitle(caption);
            break;
        case kSentNode:
            ui_->pcMain->setCurrentWidget(ui_->tsSentMsgs);
            setWindowTitle(caption);
            SetStatusBarSent(*ui_->StatusBar);
            sentMessagesPage().LoadSentLog();
            break;
        case kOptionsNode:
            ui_->pcMain->setCurrentWidget(ui_->tsOptions);
            SetStatusBarOptions(*ui_->StatusBar);
            setWindowTitle(caption);
            break;
        default:  // a group shows the whole address book
            SetStatusBarAddressBook(*ui_->StatusBar);
            ui_->pcMain->setCurrentWidget(ui_->tsAddressBook);
            setWindowTitle(kCaption + QStringLiteral(" - Записная книжка - ") + node.Caption);
            break;
    }
}

void TFrmMain::HelpContentsExecute() { services_.help.ShowContents(); }

// The page is shown without the navigation: the tree, the caption and the status bar
// layout stay, so the count goes into the first panel of the layout there is.
void TFrmMain::openAddressBookEditor() {
    ui_->pcMain->setCurrentWidget(ui_->tsAddressBook);
    addressBookPage().sbAddNumberClick();
}

void TFrmMain::aCloseExecute() { close(); }
