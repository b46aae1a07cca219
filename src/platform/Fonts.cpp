// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Fonts.h"

#include <QFontDatabase>

QFont FontOf(const QStringList& families, int pixelSize) {
    // Looked up among the installed families' names: QFontDatabase::hasFamily first
    // runs fontconfig's substitution rules on the name it is asked about, which made
    // these look-ups an eighth of the window's start-up.
    const QStringList installed = QFontDatabase::families();
    QString family = families.last();
    for (qsizetype i = 0; i + 1 < families.size(); ++i) {
        if (installed.contains(families[i], Qt::CaseInsensitive)) {
            family = families[i];
            break;
        }
    }
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}
