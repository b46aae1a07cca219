#pragma once

// TFrmMain, the program's one window: the frame around the pages. It holds the
// navigation tree and routes it to the pages, sets the captions, lays out the status
// bar, keeps the action list, the error guard and the HTTP client, runs start-up
// (FormCreate, FormShow) and wires the send action.
//
// How the pieces meet (read before adding to a page):
// - A page is a class of its subsystem's folder that owns its form (Ui::X, private),
//   its state and its handlers: AboutPage, NewMessagePage (with the RecipientPicker),
//   AddressBookPage, SentMessagesPage, OptionsPage (with the SignaturesTab and the
//   GatewaysTab). The window builds each into its host, a page of pcMain (or a tab),
//   and lends it a PageContext.
//   The about and options pages are built at once, since creation fills them; the
//   others when first shown or asked for. Pages meet only through the window and the
//   few methods and signals the README lists (Pages), never through each other's controls.
// - A page connects its controls' signals to its handlers in its constructor through
//   GuardedHandlers (platform/EventGuard.h), so that a failure shows the window-wide
//   error box and the program carries on.
// - A program change runs handlers as a user's change does: connect a check box's
//   toggled and an edit's textChanged; use a combo box's activated where only the
//   user's pick counts.
// - Actions: context.actions.Add(name, {caption, hint, shortcut, icon, execute,
//   update}), the QAction kept in a member named as the action; a tool button shows
//   it with setDefaultAction. Its shortcut works on every page.
// - Pictures: context.pictures.icon(index); a new picture is a file
//   resources/imagelist/<index>-<name>.xpm.
// - Platform services: context.services (platform/PlatformServices.h says how to add one).
// - The user's gateways: context.gateways, the catalogue and secrets of the run. The
//   address book, the recipient picker and the new-message page read the catalogue
//   when they need it; the options' "Шлюзы" tab reloads it.
// - Start-up: FormCreate and FormShow run their steps in the order their comments
//   give; a new step is a call at its place there.

#include "dispatch/HttpClient.h"
#include "dispatch/ProductSettings.h"
#include "gateways/GatewaySecrets.h"
#include "platform/ActionList.h"
#include "platform/EventGuard.h"
#include "platform/PlatformServices.h"
#include "widgets/ImageList.h"
#include "window/PageContext.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AboutPage;
class AddressBookPage;
class LoadedGateways;
class NewMessagePage;
class OptionsPage;
class QAction;
class QStringListModel;
class QTreeWidgetItem;
class SendCancel;
class SentMessagesPage;
class SignaturesTab;
class TStatusBar;

namespace Ui {
class TFrmMain;
}

class TFrmMain : public QWidget {
public:
    explicit TFrmMain(const PlatformServices& services, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The pages the first paint does not need, each built when first shown or asked for.
    NewMessagePage& newMessagePage();
    AddressBookPage& addressBookPage();
    SentMessagesPage& sentMessagesPage();

    // Runs the handler, under the guard, each time the page becomes the page of pcMain
    // shown: the address book's show handler, for one.
    void onPageShow(QWidget* page, std::function<void()> handler);

    TStatusBar& statusBar() const;
    // The install directory, read by FormCreate; file paths append a tail such as
    // "\Data\Sent.log" to it (see NativePath).
    const QString& installDir() const { return InstallDir; }
    // The client whose request record holds the proxy the options put in force; each
    // send works on a copy of it.
    const HttpClient& httpClient() const { return IdHTTP1; }

    // Appends a line for a message just sent: the time stamp, "%", the name, " (", the
    // number, ")", "%", the message. A failure to write is raised.
    void AppendSentLog(const QString& name, const QString& number, const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void LoadProductSettings();
    void FormShow();
    void BuildNavigationTree();
    void TreeViewChange();
    void HelpContentsExecute();
    void aCloseExecute();
    void aSendSMSUpdate();
    void aSendSMSExecute();
    // The recipient menu's "Добавить номер...": the address book with its editor open
    // for adding.
    void openAddressBookEditor();

    void setUpWindow();
    void setUpActions();
    // Builds the page into its host, a page of pcMain or a tab, which it fills.
    template <typename Page, typename... Arguments>
    Page* build(QWidget* host, Arguments&&... arguments);
    // Whether the page is the page of pcMain shown.
    bool shown(const QWidget& page) const;
    // What the pages are lent; see PageContext.
    PageContext pageContext();
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& caption, int kind, int imageIndex);
    // A connection that goes where the platform routes it; a send's ends when cancelled.
    std::unique_ptr<HttpTransport> routedTransport(std::shared_ptr<SendCancel> cancel = nullptr) const;
    // Where the user's gateways find their secrets: the platform's keyring, and the user
    // asked in a dialog.
    GatewaySecrets::Sources gatewaySecretSources();

    std::unique_ptr<Ui::TFrmMain> ui_;
    PlatformServices services_;
    EventGuard guard_;
    TImageList ImageList;
    TActionList ActionList;
    QAction* HelpContents;
    QAction* aClose;
    QAction* aSendSMS;
    QString InstallDir;
    // The product's gateway hosts, developers' number, contact address and home page:
    // the built-in ones, replaced by those of the install directory's product file
    // when FormCreate has read it.
    ProductSettings product_ = ProductSettings::Defaults();
    // Why that file was refused; empty when it was not.
    QString productRefusal_;
    HttpClient IdHTTP1;
    // The user's gateways, read from their folder at start and when the options say.
    std::unique_ptr<LoadedGateways> gateways_;
    // From the start of a send until its outcome has been told: the action stays
    // disabled, whatever its rule says.
    bool sendRunning_ = false;
    bool formShown_ = false;

    AboutPage* aboutPage_;
    OptionsPage* optionsPage_;
    // The signature phrases: the signatures tab edits them, the message toolbar's
    // menu offers them.
    QStringListModel* signatureList_;
    SignaturesTab* signaturesTab_;
    NewMessagePage* newMessagePage_ = nullptr;
    AddressBookPage* addressBookPage_ = nullptr;
    SentMessagesPage* sentMessagesPage_ = nullptr;
};

// The one window of the program, set while it exists.
extern TFrmMain* FrmMain;
