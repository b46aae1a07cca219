#include "Main.h"

#include "dispatch/TcpTransport.h"
#include "platform/Cp1251Fields.h"
#include "platform/Fonts.h"
#include "platform/Registry.h"
#include "platform/SettingsKey.h"
#include "platform/StrToInt.h"
#include "platform/ZelvanoError.h"
#include "settings/UnitOptions.h"
#include "window/TTNIndex.h"
#include "window/UnitSetStatusBar.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTreeWidgetItem>

TFrmMain* FrmMain = nullptr;

namespace {

const QString kCaption = QStringLiteral(".:Zelvano:.");
const QString kGroupsKey = kSettingsKey + QStringLiteral("\\Groups");

constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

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
    // Every handler is connected here, before FormCreate: creation already runs some of
    // them (setting the option boxes runs their click handlers). One block per subsystem.
    // -- main window
    on(TreeView, &QTreeWidget::itemSelectionChanged, &TFrmMain::TreeViewChange);
    on(Label30, &ClickLabel::clicked, &TFrmMain::Label30Click);
    on(Label31, &ClickLabel::clicked, &TFrmMain::Label31Click);
    on(Label32, &ClickLabel::clicked, &TFrmMain::Label32Click);
    on(Label33, &ClickLabel::clicked, &TFrmMain::Label33Click);
    on(Label34, &ClickLabel::clicked, &TFrmMain::Label34Click);
    on(lblProgHint, &ClickLabel::clicked, &TFrmMain::lblProgHintClick);
    on(SpeedButton6, &QToolButton::clicked, &TFrmMain::SpeedButton6Click);
    on(Label6, &ClickLabel::clicked, &TFrmMain::aSendLetterExecute);
    on(Image1, &ClickLabel::clicked, &TFrmMain::aVisitHomeSiteExecute);
    on(Label3, &ClickLabel::clicked, &TFrmMain::aVisitHomeSiteExecute);
    on(SpeedButton5, &QToolButton::clicked, &TFrmMain::SpeedButton5Click);
    // -- gateway dispatch
    SetUpSendAction();
    // -- address book
    SetUpAddressBook();
    onPageShow(tsAddressBook, &TFrmMain::tsAddressBookShow);
    on(sbAddNumber, &QToolButton::clicked, &TFrmMain::sbAddNumberClick);
    on(sbEditNumber, &QToolButton::clicked, &TFrmMain::sbEditNumberClick);
    on(ListView3, &QTreeWidget::itemDoubleClicked, &TFrmMain::sbEditNumberClick);
    on(sbCancelEdit, &QToolButton::clicked, &TFrmMain::sbCancelEditClick);
    on(cbOperator, &QComboBox::activated, &TFrmMain::cbOperatorChange);
    on(ListView3->selectionModel(), &QItemSelectionModel::selectionChanged, &TFrmMain::ListView3SelectionChanged);
    on(ListView3->header(), &QHeaderView::sectionClicked, &TFrmMain::ListView3ColumnClick);
    SetUpRecipientPicker();
    on(RxSpeedButton1, &QToolButton::clicked, &TFrmMain::RxSpeedButton1Click);
    on(pmNumbers, &QMenu::aboutToShow, &TFrmMain::pmNumbersPopup);
    on(pmNumbers, &QMenu::triggered, &TFrmMain::pmNumbersItemClick);
    // -- message composer
    SetUpMessageEditor();
    on(mMsg, &TMemo::Change, &TFrmMain::mMsgChange);
    SetUpSignatures();
    on(sbAddFromSignatureList, &QToolButton::clicked, &TFrmMain::sbAddFromSignatureListClick);
    on(sbEditFromSignatureList, &QToolButton::clicked, &TFrmMain::sbEditFromSignatureListClick);
    on(lbSignature, &QListWidget::itemDoubleClicked, &TFrmMain::sbEditFromSignatureListClick);
    on(sbDelFromSignatureList, &QToolButton::clicked, &TFrmMain::sbDelFromSignatureListClick);
    on(eNewSignature, &QLineEdit::textChanged, &TFrmMain::eNewSignatureChange);
    on(sbAccept, &QToolButton::clicked, &TFrmMain::sbAcceptClick);
    on(sbCancelEditSignature, &QToolButton::clicked, &TFrmMain::sbCancelEditSignatureClick);
    // The user's changes of the selection; the program's own are made with the list's
    // signals blocked.
    on(lbSignature, &QListWidget::itemSelectionChanged, &TFrmMain::lbSignatureClick);
    on(pmSignature, &QMenu::aboutToShow, &TFrmMain::pmSignaturePopup);
    on(pmSignature, &QMenu::triggered, &TFrmMain::pmSignatureClick);
    // -- sent log
    SetUpSentMessagesPage();
    on(ListView1, &TReportListView::Change, &TFrmMain::ListView1Change);
    // -- settings
    aUseProxy = ActionList.Add(QStringLiteral("aUseProxy"),
                               {.caption = checkbUseProxy->text(), .execute = [this] { aUseProxyExecute(); }});
    on(cbSetLanguage, &QCheckBox::toggled, &TFrmMain::cbSetLanguageClick);
    on(cbRunFromIE, &QCheckBox::toggled, &TFrmMain::cbRunFromIEClick);
    on(cbLogFile, &QCheckBox::toggled, &TFrmMain::cbLogFileClick);
    on(cbClearMsgAfterSend, &QCheckBox::toggled, &TFrmMain::cbClearMsgAfterSendClick);
    on(checkbUseProxy, &QCheckBox::toggled, [this] { aUseProxy->trigger(); });
    on(eProxyIP, &QLineEdit::textChanged, &TFrmMain::eProxyIPChange);
    on(eProxyPort, &QLineEdit::textChanged, &TFrmMain::eProxyPortChange);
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

    SetUpAboutPage();
}

void TFrmMain::SetUpActions() {
    HelpContents = ActionList.Add(QStringLiteral("HelpContents"), {.caption = QStringLiteral("Помощь"),
                                                                   .shortcut = QKeySequence(Qt::Key_F1),
                                                                   .execute = [this] { HelpContentsExecute(); }});
    aClose = ActionList.Add(QStringLiteral("aClose"), {.caption = QStringLiteral("Закрыть"),
                                                       .shortcut = QKeySequence(Qt::Key_F10),
                                                       .execute = [this] { aCloseExecute(); }});
    // The links to the makers, on no button: the about page's labels run them.
    aSendLetter = ActionList.Add(QStringLiteral("aSendLetter"), {.caption = QStringLiteral("Поругать разработчиков"),
                                                                 .hint = QStringLiteral("Поругать разработчиков"),
                                                                 .icon = ImageList.icon(2),
                                                                 .execute = [this] { aSendLetterExecute(); }});
    aVisitHomeSite =
        ActionList.Add(QStringLiteral("aVisitHomeSite"), {.caption = QStringLiteral("Домашняя страница продукта"),
                                                          .hint = QStringLiteral("Домашняя страница продукта"),
                                                          .icon = ImageList.icon(3),
                                                          .execute = [this] { aVisitHomeSiteExecute(); }});
    for (QAction* action : {aSendLetter, aVisitHomeSite}) action->setProperty("Category", QStringLiteral("Info"));
}

// Creation reads, in this order: the version label of the about page; the install
// directory, the product file and the stored proxy, in one opening of the settings
// key; the option boxes; the signature list. A failure ends it at that step. The
// contact links show the built-in addresses at once and those of the product file as
// soon as it is read. A damaged registry file ends it before the settings key: the
// window runs on with nothing read or saved, and refuses to send, since the product
// file of an unknown install directory cannot say where messages should go.
void TFrmMain::FormCreate() {
    lblVersion->setText(QStringLiteral("Версия 1.3.7 b"));
    ShowContactLinks();
    ProductRefusal = DamagedHiveMessage(RootKey::CurrentUser);
    if (!ProductRefusal.isEmpty()) throw ZelvanoError(ProductRefusal);
    {
        Registry reg(RootKey::CurrentUser);
        reg.openKey(kSettingsKey, true);  // when it cannot be opened, every value reads as absent
        InstallDir = reg.readString(kInstallDirValue);
        LoadProductSettings();
        ShowContactLinks();
        ApplyStoredProxy(reg, IdHTTP1);
    }
    LoadOptions();
    LoadSignatures();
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
    ApplyKeyboardLayout();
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
            LoadSentLog();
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

void TFrmMain::HelpContentsExecute() { Services.help.ShowContents(); }

void TFrmMain::aCloseExecute() { close(); }
