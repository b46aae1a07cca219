// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DialUp.h"
#include "platform/Dialogs.h"
#include "platform/FileChooser.h"
#include "platform/HelpEngine.h"
#include "platform/KeyboardLayout.h"
#include "platform/LocaleFormats.h"
#include "platform/NetworkRoute.h"
#include "platform/Shell.h"
#include "platform/keyring/Keyring.h"
#include "platform/keyring/SecretPrompt.h"

// The services of the platform the main window works through. The program passes the
// real ones (DesktopPlatform), tests pass doubles (tests/support/FakePlatform.h).
// A new service is one more member here, one in DesktopPlatform and one in FakePlatform.
struct PlatformServices {
    Dialogs& dialogs;
    HelpEngine& help;
    KeyboardLayout& keyboard;
    Shell& shell;
    const LocaleFormats& locale;
    DialUp& dialUp;
    // Where the HTTP client's connections go.
    NetworkRoute& network;
    // Where the secrets of the user's gateways are kept, and how the user is asked for one.
    Keyring& keyring;
    SecretPrompt& secretPrompt;
    // Which file to open or where to save one.
    FileChooser& files;
};
