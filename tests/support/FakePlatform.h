#pragma once

#include "platform/PlatformServices.h"
#include "support/PinnedLocaleFormats.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedDialogs.h"

// Test doubles of every platform service, for a window under test.
struct FakePlatform {
    ScriptedDialogs dialogs;
    RecordingHelp help;
    PinnedLocaleFormats locale;

    PlatformServices services() { return {dialogs, help, locale}; }
};
