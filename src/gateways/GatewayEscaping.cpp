// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewayEscaping.h"

#include "platform/Cp1251.h"

#include <cstring>

namespace {

// Turns text into the bytes of a gateway's charset and those bytes into URL or form text.
// PercentEncode and FormUrlEncode both run EncodeInCharset first and then share percentEncoded,
// differing only in the punctuation kept and in how a blank is written.
bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

QString percentEncoded(const QByteArray& bytes, const char* keep, bool blankAsPlus) {
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        // strchr also finds the terminating zero of keep, so without the test for 0 a NUL byte
        // would pass through unescaped.
        if (isAsciiAlnum(byte) || (byte != 0 && std::strchr(keep, byte))) {
            out += QLatin1Char(byte);
        } else if (blankAsPlus && byte == ' ') {
            out += QLatin1Char('+');
        } else {
            // Unsigned, because a negative char would give a negative index into kHex. The letter
            // П is the byte 0xCF in Windows-1251 and becomes "%CF"; in UTF-8 it is "%D0%9F".
            const auto u = static_cast<unsigned char>(byte);
            out += QLatin1Char('%');
            out += QLatin1Char(kHex[u >> 4]);
            out += QLatin1Char(kHex[u & 0xF]);
        }
    }
    return out;
}

}  // namespace

QByteArray EncodeInCharset(const QString& text, GatewayCharset charset) {
    return charset == GatewayCharset::Windows1251 ? Cp1251::fromUnicode(text) : text.toUtf8();
}

QString DecodeInCharset(const QByteArray& bytes, GatewayCharset charset) {
    return charset == GatewayCharset::Windows1251 ? Cp1251::toUnicode(bytes) : QString::fromUtf8(bytes);
}

QString PercentEncode(const QString& text, GatewayCharset charset) {
    return percentEncoded(EncodeInCharset(text, charset), "-._~", false);
}

QString FormUrlEncode(const QString& text, GatewayCharset charset) {
    return percentEncoded(EncodeInCharset(text, charset), "*-._", true);
}
