// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformServices.h"
#include "support/FakeKeyring.h"
#include "support/LoopbackRoute.h"
#include "support/PinnedLocaleFormats.h"
#include "support/RecordingDialUp.h"
#include "support/RecordingHelp.h"
#include "support/RecordingKeyboardLayout.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedSecretPrompt.h"

// Test doubles of every platform service, for a window under test.
struct FakePlatform {
    ScriptedDialogs dialogs;
    RecordingHelp help;
    RecordingKeyboardLayout keyboard;
    RecordingShell shell;
    PinnedLocaleFormats locale;
    RecordingDialUp dialUp;
    LoopbackRoute network;  // no window under test reaches another machine
    FakeKeyring keyring;
    ScriptedSecretPrompt secretPrompt;
    ScriptedFileChooser files;

    PlatformServices services() {
        return {dialogs, help, keyboard, shell, locale, dialUp, network, keyring, secretPrompt, files};
    }
};
