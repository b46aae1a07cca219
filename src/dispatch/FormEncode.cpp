// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/FormEncode.h"

#include "platform/Cp1251.h"

namespace {

// Converts text to Windows-1251 and writes it out in form encoding, one byte at a time.
bool keptAsIs(unsigned char b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

}  // namespace

QString FormEncode(const QString& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = Cp1251::fromUnicode(text);
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would index kHex wrongly; as
        // unsigned, 0xC0 gives "%C0".
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out.append('+');
        } else if (keptAsIs(b)) {
            out.append(c);
        } else {
            out.append('%');
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 0x0F]);
        }
    }
    return QString::fromLatin1(out);
}
