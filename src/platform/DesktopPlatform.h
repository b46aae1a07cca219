// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopShell.h"
#include "platform/FileDialogChooser.h"
#include "platform/HelpWindow.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxDialogs.h"
#include "platform/NetworkManagerDialUp.h"
#include "platform/NetworkRoute.h"
#include "platform/PlatformServices.h"
#include "platform/XkbKeyboardLayout.h"
#include "platform/keyring/DesktopKeyring.h"
#include "platform/keyring/KeyringWaitDialog.h"
#include "platform/keyring/SecretDialog.h"

// The real platform services of the desktop program.
class DesktopPlatform {
public:
    // The application title is the error boxes' title; the help file is a bare name,
    // found where HelpSearchDirectories says.
    DesktopPlatform(const QString& applicationTitle, const QString& helpFile);

    PlatformServices services() {
        return {dialogs_, help_, keyboard_, shell_, locale_, dialUp_, network_, keyring_, secretPrompt_, files_};
    }

    // The program's main window, which owns the help window and every dialog.
    void setMainWindow(QWidget* window);

private:
    HelpWindowEngine help_;
    MessageBoxDialogs dialogs_;
    XkbKeyboardLayout keyboard_;
    DesktopShell shell_;
    CLibraryLocaleFormats locale_;
    NetworkManagerDialUp dialUp_;
    DirectRoute network_;
    KeyringWaitDialog keyringWait_;
    DesktopKeyring keyring_{&keyringWait_};
    SecretDialogPrompt secretPrompt_;
    FileDialogChooser files_;
};
