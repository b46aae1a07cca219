// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ActionList.h"
#include "platform/EventGuard.h"
#include "platform/PlatformServices.h"
#include "widgets/ImageList.h"
#include "widgets/StatusBar.h"

#include <QString>

class LoadedGateways;

// What the window lends each of its pages: the platform's services, the guard the
// page's handlers run under, the window's action list (whose shortcuts work on every
// page) and pictures, and the status bar whose panels the page writes. The install
// directory is the window's: empty until FormCreate has read it, so a page reads it
// when a handler runs, never keeps a copy. The user's gateways are the window's too: a
// page reads their catalogue when it needs it, since the options may reload it.
struct PageContext {
    PlatformServices services;
    EventGuard guard;
    TActionList& actions;
    const TImageList& pictures;
    TStatusBar& statusBar;
    const QString& installDir;
    LoadedGateways& gateways;
};
