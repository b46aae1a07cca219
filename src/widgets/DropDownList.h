// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;

// Makes the combo box drop down a list of its maxVisibleItems rows, scrolling beyond
// them, as the system's combo box does; the application's style would open a popup
// as tall as its items instead, whatever the combo box's setting.
void DropDownList(QComboBox& combo);
