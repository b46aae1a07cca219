#pragma once

#include <QString>

// The status bar layouts of the pages. Only the navigation calls them; each rebuilds
// the panels of FrmMain->StatusBar and has it redrawn once.

void SetStatusBarAbout();        // one blank panel across the bar
void SetStatusBarOptions();      // one blank panel across the bar
void SetStatusBarSent();         // one blank panel across the bar
void SetStatusBarAddressBook();  // 100 pixels, then the rest: both blank
// 130 pixels "Длина сообщения - <length>", then "Количество SMS - <count>", as the
// new-message page counts them (see MessageCounters).
void SetStatusBarNewMessage(const QString& lengthText, int smsCount);
