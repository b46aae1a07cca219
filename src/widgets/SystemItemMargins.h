// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractItemView;

// Gives the view's items the system's margins: one pixel on either side of an item's
// picture and text where the application's style keeps three, so that a caption has
// the room it had in the system's list or tree.
void UseSystemItemMargins(QAbstractItemView& view);
