// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OptionsPage.h"

#include "net/HttpClient.h"
#include "platform/Cp1251Fields.h"
#include "platform/StrToInt.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "settings/BrowserButton.h"
#include "settings/UnitOptions.h"
#include "ui_OptionsPage.h"
#include "widgets/FrameLineCheckBox.h"

#include <QAction>
#include <QSignalBlocker>
#include <QTabBar>

#include <initializer_list>

namespace {

// The start-up's changes to the controls run their handlers as a user's change does,
// when the new state differs from the old one. The handler is called here, not
// through its guarded connection, so that its failure also ends the start-up's step,
// as a failure inside that step would.
template <typename Handler>
void SetChecked(QCheckBox* box, bool checked, Handler click) {
    if (box->isChecked() == checked) return;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
    click();
}

template <typename Handler>
void SetText(QLineEdit* edit, const QString& text, Handler change) {
    if (edit->text() == text) return;
    {
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }
    change();
}

}  // namespace

OptionsPage::OptionsPage(const PageContext& context, HttpClient& client, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::OptionsPage>()),
      keyboard_(context.services.keyboard),
      installDir_(context.installDir),
      IdHTTP1(client) {
    ui_->setupUi(this);
    // The tabs hot-track. A style sheet on the whole tab control would cut its pages off
    // the window's font, so that they wrote in the desktop's larger one: it is the tab
    // bar's alone.
    ui_->pcOptions->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:hover { color: palette(highlight); }"));
    RestrictTextFieldsToCp1251(this);
    PutOnFrameLine(*ui_->checkbUseProxy, *ui_->gbProxyServer);
    PutOnFrameLine(*ui_->cbProxyAuth, *ui_->gbProxyAuth);
    aUseProxy = context.actions.Add(QStringLiteral("aUseProxy"), {.caption = ui_->checkbUseProxy->text(),
                                                                  .execute = [this] { aUseProxyExecute(); }});

    const GuardedHandlers on(this, context.guard);
    on(ui_->cbSetLanguage, &QCheckBox::toggled, &OptionsPage::cbSetLanguageClick);
    on(ui_->cbRunFromIE, &QCheckBox::toggled, &OptionsPage::cbRunFromIEClick);
    on(ui_->cbLogFile, &QCheckBox::toggled, &OptionsPage::cbLogFileClick);
    on(ui_->cbClearMsgAfterSend, &QCheckBox::toggled, &OptionsPage::cbClearMsgAfterSendClick);
    on(ui_->checkbUseProxy, &QCheckBox::toggled, [this] { aUseProxy->trigger(); });
    on(ui_->eProxyIP, &QLineEdit::textChanged, &OptionsPage::eProxyIPChange);
    on(ui_->eProxyPort, &QLineEdit::textChanged, &OptionsPage::eProxyPortChange);
}

OptionsPage::~OptionsPage() = default;

bool OptionsPage::logFile() const { return ui_->cbLogFile->isChecked(); }

bool OptionsPage::clearAfterSend() const { return ui_->cbClearMsgAfterSend->isChecked(); }

QWidget* OptionsPage::signaturesTabHost() const { return ui_->tsSignature; }

QWidget* OptionsPage::addTab(const QString& caption) {
    auto* host = new QWidget(ui_->pcOptions);
    ui_->pcOptions->addTab(host, caption);
    return host;
}

// Sets the boxes and the proxy fields from the stored values. A missing value leaves a
// box unchecked, so at the first start the two boxes that begin checked are turned off
// and their clicks store Lang and LogFile as 0. Checking the proxy box puts the fields'
// texts of that moment in force; the stored texts follow through the fields' changes.
void OptionsPage::LoadOptions() {
    SetChecked(ui_->cbRunFromIE, BrowserButtonExists(), [this] { cbRunFromIEClick(); });

    Registry reg(RootKey::CurrentUser);
    reg.openKey(kSettingsKey, true);  // when it cannot be opened, every value reads as absent
    SetChecked(ui_->cbSetLanguage, ReadBoolOption(reg, kLangValue), [this] { cbSetLanguageClick(); });
    SetChecked(ui_->cbClearMsgAfterSend, ReadBoolOption(reg, kClearAfterSendValue),
               [this] { cbClearMsgAfterSendClick(); });
    SetChecked(ui_->cbLogFile, ReadBoolOption(reg, kLogFileValue), [this] { cbLogFileClick(); });

    const bool useProxy = ReadBoolOption(reg, kUseProxyValue);
    SetChecked(ui_->checkbUseProxy, useProxy, [this] { aUseProxyExecute(); });
    ui_->eProxyIP->setEnabled(useProxy);
    ui_->eProxyPort->setEnabled(useProxy);
    if (const auto address = ReadTextOption(reg, kProxyIPValue))
        SetText(ui_->eProxyIP, *address, [this] { eProxyIPChange(); });
    if (const auto port = ReadTextOption(reg, kProxyPortValue))
        SetText(ui_->eProxyPort, *port, [this] { eProxyPortChange(); });
}

// The option takes effect here only, once per start; clicking the box later only
// stores it for the next start.
void OptionsPage::ApplyKeyboardLayout() {
    if (ui_->cbSetLanguage->isChecked()) keyboard_.ActivateRussianLayout();
}

void OptionsPage::cbSetLanguageClick() { SaveBoolOption(kLangValue, ui_->cbSetLanguage->isChecked()); }

void OptionsPage::cbClearMsgAfterSendClick() {
    SaveBoolOption(kClearAfterSendValue, ui_->cbClearMsgAfterSend->isChecked());
}

void OptionsPage::cbLogFileClick() { SaveBoolOption(kLogFileValue, ui_->cbLogFile->isChecked()); }

void OptionsPage::cbRunFromIEClick() {
    if (ui_->cbRunFromIE->isChecked())
        RegisterBrowserButton(installDir_);
    else
        RemoveBrowserButton();
}

// The fields' texts come into force; a port that is no integer fails before UseProxy
// is stored, after the fields are enabled and the address is set.
void OptionsPage::aUseProxyExecute() {
    const bool useProxy = ui_->checkbUseProxy->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->eProxyIP, ui_->eProxyPort, ui_->Label13, ui_->Label14})
        control->setEnabled(useProxy);
    IdHTTP1.Request.ProxyServer = useProxy ? ui_->eProxyIP->text() : QString();
    IdHTTP1.Request.ProxyPort = useProxy ? StrToInt(ui_->eProxyPort->text()) : 0;
    SaveBoolOption(kUseProxyValue, useProxy);
}

void OptionsPage::eProxyIPChange() {
    SaveTextOption(kProxyIPValue, ui_->eProxyIP->text());
    IdHTTP1.Request.ProxyServer = ui_->checkbUseProxy->isChecked() ? ui_->eProxyIP->text() : QString();
}

// The text is stored before it is converted: a port being typed that is no integer
// yet is kept all the same, and the port in force stays the last one that was.
void OptionsPage::eProxyPortChange() {
    SaveTextOption(kProxyPortValue, ui_->eProxyPort->text());
    IdHTTP1.Request.ProxyPort = ui_->checkbUseProxy->isChecked() ? StrToInt(ui_->eProxyPort->text()) : 0;
}
