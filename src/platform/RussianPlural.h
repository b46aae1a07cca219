// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The form of a Russian noun after a number: `one` for 1, 21, 31…, `few` for 2 to 4,
// 22 to 24…, `many` for the rest, and for 11 to 14 whatever their last digit.
QString RussianPlural(int count, const QString& one, const QString& few, const QString& many);
