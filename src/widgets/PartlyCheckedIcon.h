// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

class QWidget;

// A check box in its partly checked state as the widget's style draws one: the mark of
// a menu item that stands for several things of which only some are so, since a
// menu's check item can only be checked or not.
QIcon PartlyCheckedIcon(const QWidget& widget);
