// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class TStatusBar;

// The status bar layouts of the pages. Only the navigation calls them; each rebuilds
// the panels of the window's status bar and has it redrawn once.

void SetStatusBarAbout(TStatusBar& bar);        // one blank panel across the bar
void SetStatusBarOptions(TStatusBar& bar);      // one blank panel across the bar
void SetStatusBarSent(TStatusBar& bar);         // one blank panel across the bar
void SetStatusBarAddressBook(TStatusBar& bar);  // 100 pixels, then the rest: both blank
// 130 pixels "Длина сообщения - <length>", then "Количество SMS - <count>", as the
// new-message page counts them (see MessageCounters and SmsCountText).
void SetStatusBarNewMessage(TStatusBar& bar, const QString& lengthText, const QString& smsCountText);
