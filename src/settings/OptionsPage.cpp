// The options page of TFrmMain: the option boxes and the proxy fields, each written to
// the settings key the moment it changes, and the browser button box.

#include "Main.h"

#include "platform/Registry.h"
#include "platform/SettingsKey.h"
#include "platform/StrToInt.h"
#include "settings/BrowserButton.h"
#include "settings/UnitOptions.h"

#include <QSignalBlocker>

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

// Sets the boxes and the proxy fields from the stored values. A missing value leaves a
// box unchecked, so at the first start the two boxes that begin checked are turned off
// and their clicks store Lang and LogFile as 0. Checking the proxy box puts the fields'
// texts of that moment in force; the stored texts follow through the fields' changes.
void TFrmMain::LoadOptions() {
    SetChecked(cbRunFromIE, BrowserButtonExists(), [this] { cbRunFromIEClick(); });

    Registry reg(RootKey::CurrentUser);
    reg.openKey(kSettingsKey, true);  // when it cannot be opened, every value reads as absent
    SetChecked(cbSetLanguage, ReadBoolOption(reg, kLangValue), [this] { cbSetLanguageClick(); });
    SetChecked(cbClearMsgAfterSend, ReadBoolOption(reg, kClearAfterSendValue), [this] { cbClearMsgAfterSendClick(); });
    SetChecked(cbLogFile, ReadBoolOption(reg, kLogFileValue), [this] { cbLogFileClick(); });

    const bool useProxy = ReadBoolOption(reg, kUseProxyValue);
    SetChecked(checkbUseProxy, useProxy, [this] { aUseProxyExecute(); });
    eProxyIP->setEnabled(useProxy);
    eProxyPort->setEnabled(useProxy);
    if (const auto address = ReadTextOption(reg, kProxyIPValue))
        SetText(eProxyIP, *address, [this] { eProxyIPChange(); });
    if (const auto port = ReadTextOption(reg, kProxyPortValue))
        SetText(eProxyPort, *port, [this] { eProxyPortChange(); });
}

// The option takes effect here only, once per start; clicking the box later only
// stores it for the next start.
void TFrmMain::ApplyKeyboardLayout() {
    if (cbSetLanguage->isChecked()) Services.keyboard.ActivateRussianLayout();
}

void TFrmMain::cbSetLanguageClick() { SaveBoolOption(kLangValue, cbSetLanguage->isChecked()); }

void TFrmMain::cbClearMsgAfterSendClick() { SaveBoolOption(kClearAfterSendValue, cbClearMsgAfterSend->isChecked()); }

void TFrmMain::cbLogFileClick() { SaveBoolOption(kLogFileValue, cbLogFile->isChecked()); }

void TFrmMain::cbRunFromIEClick() {
    if (cbRunFromIE->isChecked())
        RegisterBrowserButton(InstallDir);
    else
        RemoveBrowserButton();
}

// The fields' texts come into force; a port that is no integer fails before UseProxy
// is stored, after the fields are enabled and the address is set.
void TFrmMain::aUseProxyExecute() {
    const bool useProxy = checkbUseProxy->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{eProxyIP, eProxyPort, Label13, Label14})
        control->setEnabled(useProxy);
    IdHTTP1.Request.ProxyServer = useProxy ? eProxyIP->text() : QString();
    IdHTTP1.Request.ProxyPort = useProxy ? StrToInt(eProxyPort->text()) : 0;
    SaveBoolOption(kUseProxyValue, useProxy);
}

void TFrmMain::eProxyIPChange() {
    SaveTextOption(kProxyIPValue, eProxyIP->text());
    IdHTTP1.Request.ProxyServer = checkbUseProxy->isChecked() ? eProxyIP->text() : QString();
}

// The text is stored before it is converted: a port being typed that is no integer
// yet is kept all the same, and the port in force stays the last one that was.
void TFrmMain::eProxyPortChange() {
    SaveTextOption(kProxyPortValue, eProxyPort->text());
    IdHTTP1.Request.ProxyPort = checkbUseProxy->isChecked() ? StrToInt(eProxyPort->text()) : 0;
}
