// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EscapeControls.h"

#include "platform/Utf8Sequence.h"

namespace {

// Writes control and bidi characters out as visible hex escapes, for text and for raw bytes. Both
// routes end in appendEscaped: EscapeControls walks UTF-16 units, while EscapeControlBytes decodes
// one byte or UTF-8 sequence at a time and hands over just the characters that need escaping.
// ControlsAsBlanks stands apart and replaces instead of escaping.
const char kHex[] = "0123456789abcdef";

void appendEscaped(QString& out, char16_t c) {
    if (c <= 0xFF) {
        out += QLatin1String("\\x");
    } else {
        out += QLatin1String("\\u");
        out += QLatin1Char(kHex[(c >> 12) & 0xF]);
        out += QLatin1Char(kHex[(c >> 8) & 0xF]);
    }
    out += QLatin1Char(kHex[(c >> 4) & 0xF]);
    out += QLatin1Char(kHex[c & 0xF]);
}

}  // namespace

bool IsControlCharacter(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); }

bool IsControlOrBidi(QChar c) {
    const char16_t u = c.unicode();
    return IsControlCharacter(c) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString EscapeControls(const QString& text, LineBreaks lineBreaks) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (IsControlOrBidi(c) && !(lineBreaks == LineBreaks::Kept && c == QLatin1Char('\n')))
            appendEscaped(out, c.unicode());
        else
            out += c;
    }
    return out;
}

QByteArray EscapeControlBytes(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        // Tested before the single-byte case, which would escape both halves; a lone CR becomes
        // \x0d.
        if (byte == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
            out += "\r\n";
            i += 2;
            continue;
        }
        if (byte < 0x80) {
            if (IsControlCharacter(QChar(byte)))
                out += EscapeControls(QString(QChar(byte))).toLatin1();
            else
                out += static_cast<char>(byte);
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (const int length = Utf8SequenceAt(bytes, i, cp); length > 0) {
            // The range test comes before the cast, which would cut U+1202E down to 0x202E and
            // escape it as a bidi character.
            if (cp <= 0xFFFF && IsControlOrBidi(QChar(static_cast<char16_t>(cp))))
                out += EscapeControls(QString(QChar(static_cast<char16_t>(cp)))).toLatin1();
            else
                out += bytes.mid(i, length);
            i += length;
            continue;
        }
        // No sequence starts here: 0x9B becomes \x9b, 0xE9 is copied unchanged, and decoding
        // resumes at the next byte.
        if (byte <= 0x9F)
            out += EscapeControls(QString(QChar(byte))).toLatin1();
        else
            out += static_cast<char>(byte);
        ++i;
    }
    return out;
}

QString ControlsAsBlanks(QString text) {
    // Bidi characters belong to the format category, not Other_Control, so they stay as they are.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return text;
}
