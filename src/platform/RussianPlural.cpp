// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RussianPlural.h"

// The teens are tested before the last digit: 112 ends in 2 yet gets `many`, while 122 goes on to
// `few`.
QString RussianPlural(int count, const QString& one, const QString& few, const QString& many) {
    const int lastTwo = count % 100;
    const int last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return many;
    if (last == 1) return one;
    if (last >= 2 && last <= 4) return few;
    return many;
}
