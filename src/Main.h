#pragma once

// TFrmMain, the program's one window: the frame with the navigation tree, the pages
// and the status bar, and every event handler of every page. The handlers keep the
// names of their control and event; a handler of a subsystem's page is declared in
// that subsystem's section below and defined in a file of its folder.
//
// How the pieces meet (read before adding to a page):
// - Controls come from forms: Main.ui (frame, pages) and one .ui file per subsystem
//   set up onto its page (TFrmMainForms below, window/SubsystemForms.h). Every control
//   is a public member under its own name: FrmMain->mMsg. A further form (a tab of a
//   page, say) is one more line in TFrmMainForms after the form that makes its host.
// - Handlers are declared in their subsystem's section below and defined in a file of
//   that subsystem. They are connected in the constructor, in the subsystem's block,
//   through on(), which runs them under Guard: a failure shows the window-wide error
//   box and the program carries on. Overridden events run their body under Guard too.
//   A page's show handler: onPageShow(page, handler).
// - A program change runs handlers as a user's change does: connect a check box's
//   toggled and an edit's textChanged; use a combo box's activated where only the
//   user's pick counts.
// - Actions: ActionList.Add(name, {caption, hint, shortcut, icon, execute, update}),
//   the QAction kept in a member named as the action; a tool button shows it with
//   setDefaultAction.
// - Pictures: ImageList.icon(index); a new picture is a file
//   resources/imagelist/<index>-<name>.xpm.
// - Platform services: Services (platform/PlatformServices.h says how to add one).
// - Start-up: FormCreate and FormShow run their steps in the order their comments
//   give; a new step is a call at its place there.

#include "dispatch/HttpClient.h"
#include "dispatch/ProductSettings.h"
#include "platform/ActionList.h"
#include "platform/EventGuard.h"
#include "platform/PlatformServices.h"
#include "widgets/ImageList.h"
#include "window/PageContext.h"
#include "window/SubsystemForms.h"

#include "ui_Main.h"
#include "ui_NewMessagePage.h"
#include "ui_RecipientPicker.h"

#include <QString>
#include <QWidget>

#include <concepts>
#include <functional>
#include <type_traits>

class AboutPage;
class AddressBookPage;
class QAction;
class QItemSelection;
class QMenu;
class QModelIndex;
class QTreeWidgetItem;
class OptionsPage;
class QStringListModel;
class SentMessagesPage;
class SignaturesTab;

// The subsystems' forms, each onto its host, set up in this order.
using TFrmMainForms =
    SubsystemForms<Form<Ui::NewMessagePage, &Ui::TFrmMain::tsNewSMS>,         // message composer: new message
                   Form<Ui::RecipientGroup, &Ui::NewMessagePage::GroupBox3>,  // address book: the recipient picker
                   EndOfForms>;

class TFrmMain : public QWidget, public Ui::TFrmMain, public TFrmMainForms {
public:
    explicit TFrmMain(const PlatformServices& services, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Runs the handler each time the page becomes the shown page of pcMain: the
    // page's show handler, e.g. onPageShow(tsAddressBook, &TFrmMain::tsAddressBookShow).
    template <typename Handler>
    void onPageShow(QWidget* page, Handler handler) {
        on(pcMain, &QStackedWidget::currentChanged, [this, page, h = bound(handler)]() mutable {
            if (pcMain->currentWidget() == page) h();
        });
    }

    // ---- Main window: start-up, navigation and routing, help ----
    PlatformServices Services;
    EventGuard Guard;
    TImageList ImageList;
    TActionList ActionList;
    QAction* HelpContents;
    QAction* aClose;
    // The install directory, read at start; file paths append a tail such as
    // "\Data\Sent.log" to it (see NativePath).
    QString InstallDir;
    const QString& installDir() const { return InstallDir; }
    // The product's gateway hosts, developers' number, contact address and home page:
    // the built-in ones, replaced by those of the install directory's product file
    // when FormCreate has read it.
    ProductSettings Product = ProductSettings::Defaults();
    // Why that file was refused; empty when it was not.
    QString ProductRefusal;

    void FormCreate();
    void LoadProductSettings();
    void FormShow();
    void BuildNavigationTree();
    void TreeViewChange();
    void HelpContentsExecute();
    void aCloseExecute();

    // ---- Gateway dispatch: the send action, dial-up hang-up ----
    // The one HTTP client; its proxy is the one the options put in force, and its
    // connections go where Services.network routes them.
    HttpClient IdHTTP1;
    QAction* aSendSMS;
    // From the start of a send until its outcome has been told: the action stays
    // disabled, whatever its rule says.
    bool SendRunning = false;

    void SetUpSendAction();
    void aSendSMSUpdate();
    void aSendSMSExecute();

    // ---- Address book: its page, the recipient picker ----
    // The page, built when first asked for.
    AddressBookPage& addressBookPage();
    QMenu* pmNumbers;
    void SetUpRecipientPicker();
    void RxSpeedButton1Click();
    void pmNumbersPopup();
    // Runs the handler of the chosen item: SendAuthorClick, pmNumbersClick or AddNewNumberClick.
    void pmNumbersItemClick(const QAction* item);
    void pmNumbersClick(const QAction* Sender);
    void SendAuthorClick();
    void AddNewNumberClick();

    // ---- Message composer: the message editor, signatures ----
    QAction* aClearMsgBox;
    QAction* aUndoMsgBox;
    // The drop-down menu of ToolButton9, empty until the signatures fill it.
    QMenu* pmSignature;

    void SetUpMessageEditor();
    void mMsgChange();
    void aClearMsgBoxExecute();
    void aUndoMsgBoxUpdate();
    void aUndoMsgBoxExecute();

    void pmSignaturePopup();
    void pmSignatureClick(QAction* item);

    // ---- Sent log ----
    // Appends a line for a message just sent: the time stamp, "%", the name, " (", the
    // number, ")", "%", the message. A failure to write is raised.
    void AppendSentLog(const QString& name, const QString& number, const QString& message);
    // The page, built when first asked for.
    SentMessagesPage& sentMessagesPage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Connects a signal to a handler (a callable, or a member function of the
    // window) that runs under Guard and takes the leading signal arguments it wants.
    template <typename Sender, typename Signal, typename Handler>
    QMetaObject::Connection on(const Sender* sender, Signal signal, Handler handler) {
        auto slot = bound(handler);
        return connect(sender, signal, this, GuardedSlot<decltype(slot)>{Guard, std::move(slot)});
    }

    template <typename Handler>
    auto bound(Handler handler) {
        if constexpr (std::is_member_function_pointer_v<Handler>)
            return [ this, handler ]<typename... Args>(Args &&
                                                       ... args) requires std::invocable<Handler, TFrmMain*, Args...> {
                std::invoke(handler, this, std::forward<Args>(args)...);
            };
        else
            return handler;
    }

    // What the pages are lent; see PageContext.
    PageContext pageContext();
    void SetUpWindow();
    void SetUpActions();
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& caption, int kind, int imageIndex);

    AboutPage* aboutPage_;
    OptionsPage* optionsPage_;
    // The signature phrases: the signatures tab edits them, the message toolbar's
    // menu offers them.
    QStringListModel* signatureList_;
    SignaturesTab* signaturesTab_;
    SentMessagesPage* sentMessagesPage_ = nullptr;
    AddressBookPage* addressBookPage_ = nullptr;
    bool formShown_ = false;
};

// The one window of the program, set while it exists.
extern TFrmMain* FrmMain;
