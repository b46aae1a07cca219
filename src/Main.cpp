#include "Main.h"

#include "addressbook/AddressBookPage.h"
#include "composer/SignaturesTab.h"
#include "dispatch/TcpTransport.h"
#include "platform/Cp1251Fields.h"
#include "platform/Fonts.h"
#include "platform/Registry.h"
#include "platform/SettingsKey.h"
#include "platform/StrToInt.h"
#include "platform/ZelvanoError.h"
#include "sentlog/SentMessagesPage.h"
#include "settings/OptionsPage.h"
#include "settings/UnitOptions.h"
#include "window/AboutPage.h"
#include "window/TTNIndex.h"
#include "window/UnitSetStatusBar.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStringListModel>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

TFrmMain* FrmMain = nullptr;

namespace {

const QString kCaption = QStringLiteral(".:Zelvano:.");
const QString kGroupsKey = kSettingsKey + QStringLiteral("\\Groups");

constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// A page fills its host, a page of pcMain or a tab, from the moment it is built.
void FillHost(QWidget* host, QWidget* page) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    page->show();
}

}  // namespace

TFrmMain::TFrmMain(const PlatformServices& services, QWidget* parent)
    : QWidget(parent, kFrame),
      Services(services),
      Guard(services.dialogs),
      ActionList(this, Guard),
      IdHTTP1(std::make_unique<TcpTransport>(
          [&network = services.network](const NetworkEndpoint& asked) { return network.Route(asked); })) {
    FrmMain = this;
    // Verdana 11 pixels; DejaVu Sans, much like it and with Cyrillic, where it is missing.
    setFont(FontOf({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}, 11));
    Ui::TFrmMain::setupUi(this);
    setUpForms(*this);
    RestrictTextFieldsToCp1251(this);
    SetUpWindow();
    SetUpActions();
    aboutPage_ = new AboutPage(pageContext(), tsAbout);
    FillHost(tsAbout, aboutPage_);
    optionsPage_ = new OptionsPage(pageContext(), IdHTTP1, tsOptions);
    FillHost(tsOptions, optionsPage_);
    signatureList_ = new QStringListModel(this);
    signaturesTab_ = new SignaturesTab(pageContext(), *signatureList_, optionsPage_->signaturesTabHost());
    FillHost(optionsPage_->signaturesTabHost(), signaturesTab_);
    // Every handler is connected here, before FormCreate: creation already runs some of
    // them (setting the option boxes runs their click handlers). One block per subsystem.
    // -- main window
    on(TreeView, &QTreeWidget::itemSelectionChanged, &TFrmMain::TreeViewChange);
    // -- gateway dispatch
    SetUpSendAction();
    // -- address book
    onPageShow(tsAddressBook, [this] { addressBookPage().tsAddressBookShow(); });
    SetUpRecipientPicker();
    on(RxSpeedButton1, &QToolButton::clicked, &TFrmMain::RxSpeedButton1Click);
    on(pmNumbers, &QMenu::aboutToShow, &TFrmMain::pmNumbersPopup);
    on(pmNumbers, &QMenu::triggered, &TFrmMain::pmNumbersItemClick);
    // -- message composer
    SetUpMessageEditor();
    on(mMsg, &TMemo::Change, &TFrmMain::mMsgChange);
    on(pmSignature, &QMenu::aboutToShow, &TFrmMain::pmSignaturePopup);
    on(pmSignature, &QMenu::triggered, &TFrmMain::pmSignatureClick);
    Guard([this] { FormCreate(); });
}

TFrmMain::~TFrmMain() {
    if (FrmMain == this) FrmMain = nullptr;
}

void TFrmMain::SetUpWindow() {
    setFixedSize(size());
    QIcon icon = ImageList.icon(0);
    icon.addFile(QStringLiteral(":/icons/zelvano-32.xpm"));
    setWindowIcon(icon);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The tree hot-tracks, keeps its selection visible without the focus, and clips a
    // caption at its edge rather than replace the last letters with "...".
    TreeView->setTextElideMode(Qt::ElideNone);
    TreeView->setMouseTracking(true);
    TreeView->viewport()->setAttribute(Qt::WA_Hover);
    QPalette palette = TreeView->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    TreeView->setPalette(palette);
}

void TFrmMain::SetUpActions() {
    HelpContents = ActionList.Add(QStringLiteral("HelpContents"), {.caption = QStringLiteral("Помощь"),
                                                                   .shortcut = QKeySequence(Qt::Key_F1),
                                                                   .execute = [this] { HelpContentsExecute(); }});
    aClose = ActionList.Add(QStringLiteral("aClose"), {.caption = QStringLiteral("Закрыть"),
                                                       .shortcut = QKeySequence(Qt::Key_F10),
                                                       .execute = [this] { aCloseExecute(); }});
}

PageContext TFrmMain::pageContext() {
    return {.services = Services,
            .guard = Guard,
            .actions = ActionList,
            .pictures = ImageList,
            .statusBar = *StatusBar,
            .installDir = InstallDir};
}

// Creation reads, in this order: the version label of the about page; the install
// directory, the product file and the stored proxy, in one opening of the settings
// key; the option boxes; the signature list. A failure ends it at that step. The
// contact links show the built-in addresses at once and those of the product file as
// soon as it is read.
void TFrmMain::FormCreate() {
    aboutPage_->setVersionText(QStringLiteral("Версия 1.3.7 b"));
    aboutPage_->showContactLinks(Product);
    {
        Registry reg(RootKey::CurrentUser);
        reg.openKey(kSettingsKey, true);  // when it cannot be opened, every value reads as absent
        InstallDir = reg.readString(kInstallDirValue);
        LoadProductSettings();
        aboutPage_->showContactLinks(Product);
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
        Product = ProductSettings::Load(InstallDir);
    } catch (const ZelvanoError& refusal) {
        ProductRefusal = refusal.message();
        Guard.report(refusal);
    }
}

// Showing the window builds the tree, then applies the keyboard-layout option.
void TFrmMain::FormShow() {
    BuildNavigationTree();
    optionsPage_->ApplyKeyboardLayout();
}

void TFrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (formShown_) return;
    formShown_ = true;
    Guard([this] { FormShow(); });
}

QTreeWidgetItem* TFrmMain::AddNode(QTreeWidgetItem* parent, const QString& caption, int kind, int imageIndex) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView);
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
    TreeView->clear();
    QTreeWidgetItem* root = AddNode(nullptr, QStringLiteral("Zelvano"), kRootNode, 0);
    AddNode(root, QStringLiteral("Написать новое"), kNewMessageNode, 24);
    QTreeWidgetItem* book = AddNode(root, QStringLiteral("Записная книжка"), kAddressBookNode, 34);
    {
        Registry reg(RootKey::CurrentUser);
        reg.openKey(kGroupsKey, true);  // the program never writes a group itself
        // A value whose data is not a string or whose name is no integer is reported
        // and skipped; the groups around it and the nodes below are still built.
        for (const QString& name : reg.getValueNames()) {
            try {
                const QString caption = reg.readString(name);
                AddNode(book, caption, StrToInt(name), 34);
            } catch (const std::exception& failure) {
                Guard.report(failure);
            }
        }
    }
    AddNode(root, QStringLiteral("Отправленные"), kSentNode, 33);
    AddNode(root, QStringLiteral("Настройки"), kOptionsNode, 6);
    root->setExpanded(true);
    book->setExpanded(true);
}

void TFrmMain::TreeViewChange() {
    const QList<QTreeWidgetItem*> selected = TreeView->selectedItems();
    if (selected.isEmpty()) return;
    const auto node = selected.first()->data(0, Qt::UserRole).value<TTNIndex>();
    const QString caption = kCaption + QStringLiteral(" - ") + node.Caption;
    switch (node.Kind) {
        case kRootNode:
            pcMain->setCurrentWidget(tsAbout);
            setWindowTitle(kCaption);
            SetStatusBarAbout();
            break;
        case kNewMessageNode:
            pcMain->setCurrentWidget(tsNewSMS);
            SetStatusBarNewMessage(QString::number(mMsg->Text().size()));
            setWindowTitle(caption);
            break;
        case kAddressBookNode:
            SetStatusBarAddressBook();  // the page's show handler writes into both panels
            pcMain->setCurrentWidget(tsAddressBook);
            setWindowTitle(caption);
            break;
        case kSentNode:
            pcMain->setCurrentWidget(tsSentMsgs);
            setWindowTitle(caption);
            SetStatusBarSent();
            sentMessagesPage().LoadSentLog();
            break;
        case kOptionsNode:
            pcMain->setCurrentWidget(tsOptions);
            SetStatusBarOptions();
            setWindowTitle(caption);
            break;
        default:  // a group shows the whole address book
            SetStatusBarAddressBook();
            pcMain->setCurrentWidget(tsAddressBook);
            setWindowTitle(kCaption + QStringLiteral(" - Записная книжка - ") + node.Caption);
            break;
    }
}

AddressBookPage& TFrmMain::addressBookPage() {
    if (!addressBookPage_) {
        addressBookPage_ = new AddressBookPage(pageContext(), tsAddressBook);
        FillHost(tsAddressBook, addressBookPage_);
    }
    return *addressBookPage_;
}

SentMessagesPage& TFrmMain::sentMessagesPage() {
    if (!sentMessagesPage_) {
        sentMessagesPage_ = new SentMessagesPage(pageContext(), tsSentMsgs);
        FillHost(tsSentMsgs, sentMessagesPage_);
    }
    return *sentMessagesPage_;
}

void TFrmMain::HelpContentsExecute() { Services.help.ShowContents(); }

void TFrmMain::aCloseExecute() { close(); }
