// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/BrowserButton.h"

#include "platform/registry/Registry.h"

#include <utility>

// Probes, writes and deletes the registry key that stands for the browser's toolbar button; each
// function opens its own Registry on the local machine root, so no state passes between calls.
bool BrowserButtonExists() { return Registry(RootKey::LocalMachine).keyExistsWithFullAccess(kBrowserButtonKey); }

void RegisterBrowserButton(const QString& installDir) {
    const QString caption = QStringLiteral("Zelvano. Отправка SMS");
    // The separator is added here, so installDir comes without a trailing one: C:\Z gives
    // C:\Z\zelvano.ico.
    const QString icon = installDir + QStringLiteral("\\zelvano.ico");
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("ButtonText"), caption},
        {QStringLiteral("MenuText"), caption},
        {QStringLiteral("MenuStatusBar"), QStringLiteral("Run Script")},
        // The class by which the browser knows a button that starts a program.
        {QStringLiteral("ClSid"), QStringLiteral("{1FBA04EE-3024-11d2-8F1F-0000F87ABD16}")},
        {QStringLiteral("Default Visible"), QStringLiteral("Yes")},
        {QStringLiteral("Exec"), installDir + QStringLiteral("\\zelvano.exe")},
        {QStringLiteral("HotIcon"), icon},
        {QStringLiteral("Icon"), icon},
    };
    Registry reg(RootKey::LocalMachine);
    reg.openKey(kBrowserButtonKey, true);  // when it fails, the first write says so
    // Written in array order; a write that throws ends the loop, and the values before it are not
    // rolled back.
    for (const auto& [name, text] : values) reg.writeString(name, text);
}

void RemoveBrowserButton() { Registry(RootKey::LocalMachine).deleteKey(kBrowserButtonKey); }
