// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TFrmMain, the program's one window: the frame around the pages. It holds the
// navigation tree and routes it to the pages, sets the captions, lays out the status
// bar, keeps the action list, the error guard and the HTTP client, runs start-up
// (FormCreate, FormShow) and wires the send action. How the pages meet it and each
// other, and how to add to a page, is in DESIGN.md ("Pages").

#include "dispatch/Outbox.h"
#include "dispatch/ProductSettings.h"
#include "frame/PageContext.h"
#include "gateways/GatewaySecrets.h"
#include "net/HttpClient.h"
#include "platform/ActionList.h"
#include "platform/EventGuard.h"
#include "platform/PlatformServices.h"
#include "widgets/ImageList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class AboutPage;
class AddressBookPage;
class LoadedGateways;
class NewMessagePage;
class OptionsPage;
class OutboxRun;
class QAction;
class QMenu;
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
    // The send with several recipients chosen, through the outbox, in the progress
    // dialog (OutboxAction.cpp).
    void sendToSeveral();
    // A run of the outbox's rows through the gateways, their secrets asked for first.
    std::unique_ptr<OutboxRun> outboxRun(const QList<int>& gateways);
    // The progress dialog over the listed rows, sending them when `start` says so.
    void runOutboxDialog(OutboxRun& run, const QList<OutboxState>& listed, bool start);
    // At start: rows an earlier run left in `posting` become uncertain, sent rows get
    // their log lines, and the rows still waiting are offered once.
    void offerOutbox();
    // The new-message page with these address book entries as its recipients; an
    // entry that cannot be read is an error, and the choice stays as it was.
    void writeTo(const QStringList& names);
    // The navigation tree's menu: on a group, writing to its members.
    void treeContextMenu(const QPoint& at);
    // The recipient menu's "Добавить номер...": the address book with its editor open
    // for adding.
    void openAddressBookEditor();
    // The address book's import of a contacts file (the user picks it when the path is
    // empty): read, shown in the preview, written there; then the list is filled again
    // (ContactsAction.cpp).
    void importContacts(const QString& path);
    // The address book written to a vCard or CSV file the user picks.
    void exportContacts();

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
    // The navigation tree's menu on a group node.
    QMenu* pmGroup_ = nullptr;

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
