// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251.h"

#include "platform/ZelvanoError.h"

#include <array>

namespace {

// Unicode code points of the bytes 0x80-0xFF.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The byte for a code point, or -1 when the code page has none.
int byteFor(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
    if (cp > 0xFFFF) return -1;
    for (int i = 0; i < 0x40; ++i)  // the Cyrillic letters above are the whole upper half
        if (kHighHalf[i] == cp) return 0x80 + i;
    return -1;
}

// Calls f(codePoint, position) for every character; a lone surrogate is one
// character U+FFFD.
template <typename F>
void forEachCodePoint(const QString& text, F f) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text.at(i + 1)), i);
            i += 2;
        } else {
            f(c.isSurrogate() ? char32_t(0xFFFD) : char32_t(c.unicode()), i);
            ++i;
        }
    }
}

template <typename OnUnencodable>
QByteArray encode(const QString& text, OnUnencodable onUnencodable) {
    QByteArray out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t cp, qsizetype position) {
        const int b = byteFor(cp);
        if (b >= 0)
            out.append(static_cast<char>(b));
        else
            onUnencodable(out, cp, position);
    });
    return out;
}

}  // namespace

namespace Cp1251 {

QString toUnicode(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* dst = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *dst++ = b < 0x80 ? QChar(b) : QChar(kHighHalf[b - 0x80]);
    }
    return out;
}

QByteArray fromUnicode(const QString& text) {
    return encode(text, [](QByteArray&, char32_t cp, qsizetype) {
        const QString code = QString::number(static_cast<uint>(cp), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        const QString shown = QChar::isPrint(cp) ? QStringLiteral("«%1» ").arg(QString::fromUcs4(&cp, 1)) : QString();
        throw ZelvanoError(
            QStringLiteral("Символ %1(U+%2) нельзя отправить: его нет в кодировке Windows-1251").arg(shown, code));
    });
}

QByteArray fromUnicodeLossy(const QString& text) {
    return encode(text, [](QByteArray& out, char32_t, qsizetype) { out.append('?'); });
}

QString restrictToCodePage(const QString& text) {
    if (firstUnencodable(text) < 0) return text;
    return toUnicode(fromUnicodeLossy(text));
}

qsizetype firstUnencodable(const QString& text) {
    qsizetype first = -1;
    forEachCodePoint(text, [&](char32_t cp, qsizetype position) {
        if (first < 0 && byteFor(cp) < 0) first = position;
    });
    return first;
}

}  // namespace Cp1251
