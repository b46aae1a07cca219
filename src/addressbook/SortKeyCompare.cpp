#include "addressbook/SortKeyCompare.h"

#include "platform/Cp1251.h"

#include <QByteArray>

#include <algorithm>

namespace {

unsigned char upperLatin(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

int CompareSortKeys(const QString& a, const QString& b) {
    const QByteArray x = Cp1251::fromUnicodeLossy(a);
    const QByteArray y = Cp1251::fromUnicodeLossy(b);
    const qsizetype common = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < common; ++i) {
        const unsigned char cx = upperLatin(x[i]);
        const unsigned char cy = upperLatin(y[i]);
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}
