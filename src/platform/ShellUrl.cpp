// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShellUrl.h"

#include <QByteArray>

namespace {

// Turns a target into a QUrl byte by byte: the text becomes UTF-8, each byte is copied or written
// as "%XX", and QUrl receives the result as already encoded. startsEscape keeps a "%" that two hex
// digits follow, and standsAsItIs judges the other bytes.
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool startsEscape(const QByteArray& text, qsizetype i) {
    return text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
}

// Printable ASCII that an address may hold literally.
bool standsAsItIs(char c, bool letter) {
    // Where char is signed, bytes from 0x80 up are negative and the first test catches them; where
    // it is unsigned, the second does.
    if (c <= ' ' || c >= 0x7F) return false;  // controls, the blank, and every byte of UTF-8 beyond ASCII
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
        case '%':
            return false;
        case '#':
            return !letter;
        default:
            return true;
    }
}

}  // namespace

QUrl ShellUrl(const QString& target) {
    const bool letter = target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    const QByteArray text = target.toUtf8();
    QByteArray encoded;
    encoded.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "%20" passes whole, its digits as plain characters; the "%" of "50%" fails both tests
        // and gives "50%25".
        if (startsEscape(text, i) || standsAsItIs(c, letter)) {
            encoded.append(c);
        } else {
            encoded.append('%');
            encoded.append(QByteArray(1, c).toHex().toUpper());
        }
    }
    return QUrl::fromEncoded(encoded, QUrl::TolerantMode);
}
