// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The toolbar button of Internet Explorer that starts the program: a key under
// HKEY_LOCAL_MACHINE in the form the browser's extension mechanism reads. The option
// is stored nowhere else; whether the key exists is the option's state.
inline const QString kBrowserButtonKey =
    QStringLiteral("Software\\Microsoft\\Internet Explorer\\Extensions\\{18C3C660-2B3A-11D7-8B55-A7283233037D}");

// True when the key exists and can be opened with full access; a key the user cannot
// write counts as absent.
bool BrowserButtonExists();

// Creates the key when missing and writes its eight string values in their fixed
// order, replacing values of the same names. The program and icon paths are the
// install directory followed by "\zelvano.exe" and "\zelvano.ico", Windows-style, as
// the browser reads them. When the key cannot be opened, the first write fails with
// "Failed to set data for 'ButtonText'" and nothing is written.
void RegisterBrowserButton(const QString& installDir);

// Deletes the key with everything under it; a key that is missing or cannot be
// deleted is left as it is, silently.
void RemoveBrowserButton();
