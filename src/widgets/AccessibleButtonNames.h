// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Gives every button under root that shows no caption, and has no accessible name of
// its own, its hint as the name a screen reader reads: its status tip, which a tool
// button takes from its action. The hint stays no tooltip: the window shows none.
void NameCaptionlessButtons(QWidget& root);
