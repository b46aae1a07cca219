// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/SortKeyCompare.h"

#include "platform/Cp1251.h"

#include <QByteArray>

#include <array>

namespace {

using ByteTable = std::array<unsigned char, 0x10000>;

// The code page byte of every character of the Basic Multilingual Plane, "?" where
// there is none, with a to z already folded to A to Z. A table, because a header
// click compares texts some hundred thousand times.
const ByteTable& sortBytes() {
    static const ByteTable table = [] {
        ByteTable bytes;
        bytes.fill('?');
        for (int byte = 0; byte < 256; ++byte) {
            const QString character = Cp1251::toUnicode(QByteArray(1, static_cast<char>(byte)));
            const bool lowerLatin = byte >= 'a' && byte <= 'z';
            bytes[character.at(0).unicode()] = static_cast<unsigned char>(lowerLatin ? byte - 'a' + 'A' : byte);
        }
        return bytes;
    }();
    return table;
}

// Walks a text character by character; a surrogate pair is one character ("?").
class SortByteReader {
public:
    explicit SortByteReader(const QString& text) : text_(text) {}
    bool atEnd() const { return at_ >= text_.size(); }
    unsigned char next() {
        const QChar c = text_.at(at_++);
        if (c.isHighSurrogate() && !atEnd() && text_.at(at_).isLowSurrogate()) {
            ++at_;
            return '?';
        }
        return sortBytes()[c.unicode()];
    }

private:
    const QString& text_;
    qsizetype at_ = 0;
};

}  // namespace

int CompareSortKeys(const QString& a, const QString& b) {
    SortByteReader x(a);
    SortByteReader y(b);
    while (!x.atEnd() && !y.atEnd()) {
        const unsigned char cx = x.next();
        const unsigned char cy = y.next();
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    return x.atEnd() == y.atEnd() ? 0 : (x.atEnd() ? -1 : 1);
}
