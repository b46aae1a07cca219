#include "platform/Fonts.h"

#include <QFontDatabase>

QFont FontOf(const QStringList& families, int pixelSize) {
    QString family = families.last();
    for (const QString& candidate : families)
        if (QFontDatabase::hasFamily(candidate)) {
            family = candidate;
            break;
        }
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}
