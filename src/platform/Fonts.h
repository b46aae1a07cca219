// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QStringList>

// A font of the first of the families that is installed, else of the last one. Asking
// the font database once is much cheaper than letting every text fall back past a
// missing family.
QFont FontOf(const QStringList& families, int pixelSize);
