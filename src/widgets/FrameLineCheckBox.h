// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCheckBox;
class QGroupBox;

// Where a group box's frame line runs, in the coordinates of the group box's parent.
int FrameLineY(const QGroupBox& group);

// Puts the check box on the top line of the group box's frame, as the system draws a
// check box that heads a frame: centred on the line, which its text interrupts. The
// box keeps its left edge and becomes as wide as its text.
void PutOnFrameLine(QCheckBox& box, const QGroupBox& group);
