// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ContactText.h"

#include "platform/Cp1251.h"
#include "platform/Utf8Sequence.h"
#include "platform/ZelvanoError.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

// The text tools for reading contact files: finding line ends, telling and decoding character
// sets, undoing quoted-printable, tidying values and failing with a uniform message. Decoding
// works on whole byte arrays, so quoted-printable is undone first and its bytes are given to a
// decoder after. Bytes without a named character set are tried as UTF-8 and otherwise read as
// Windows-1251. The functions share no state.
void FailInContactFile(const QString& fileName, int line, const QString& why) {
    if (line <= 0) throw ZelvanoError(QStringLiteral("%1: %2").arg(fileName, why));
    throw ZelvanoError(QStringLiteral("%1, строка %2: %3").arg(fileName).arg(line).arg(why));
}

// Returns where the line's text stops and sets next to where the following line starts; CR, LF and
// CR LF each end one line. For "a\r\nb", from 0 gives 1 and next 3; from 3 gives 4 and next 4, the
// size, since nothing ends the last line. from must not exceed the size.
qsizetype LineEnd(const QByteArray& bytes, qsizetype from, qsizetype* next) {
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    const char* at = std::find_if(begin + from, end, [](char c) { return c == '\n' || c == '\r'; });
    const qsizetype stop = at - begin;
    if (at == end)
        *next = stop;
    else if (*at == '\r' && at + 1 < end && at[1] == '\n')
        *next = stop + 2;
    else
        *next = stop + 1;
    return stop;
}

// Plain ASCII and empty input count as UTF-8.
bool IsUtf8(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int length = Utf8SequenceAt(bytes, i, cp);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// One bad sequence sends the whole text to Windows-1251; the two are not mixed within a text.
QString Utf8Or1251(const QByteArray& bytes, bool* was1251) {
    *was1251 = !IsUtf8(bytes);
    return *was1251 ? Cp1251::toUnicode(bytes) : QString::fromUtf8(bytes);
}

std::optional<QString> DecodeCharset(const QByteArray& bytes, const QString& charset) {
    const QString name = charset.trimmed().toLower();
    if (name == QStringLiteral("utf-8") || name == QStringLiteral("utf8")) return QString::fromUtf8(bytes);
    if (name == QStringLiteral("windows-1251") || name == QStringLiteral("cp1251") ||
        name == QStringLiteral("cp-1251") || name == QStringLiteral("win-1251"))
        return Cp1251::toUnicode(bytes);
    // Anything else by the toolkit's own tables (KOI8-R, ISO-8859-5, CP866, …).
    QStringDecoder decoder(name.toLatin1().constData());
    // An unknown name gives no value rather than a guess, and the caller decides what to do.
    if (!decoder.isValid()) return std::nullopt;
    return decoder.decode(bytes);
}

QString OneLine(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return out.simplified();
}

// Keeps the first of equal items in their order and drops empty ones; letter case matters. The set
// only makes the lookup quick.
QStringList Distinct(const QStringList& items) {
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& item : items)
        if (!item.isEmpty() && !seen.contains(item)) {
            seen.insert(item);
            distinct.append(item);
        }
    return distinct;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Gives bytes, not text, as one character may take several codes: "=D0=98" becomes the two bytes
// 0xD0 and 0x98, in UTF-8 the letter "И". A "=" that starts no valid code is kept as written.
QByteArray DecodeQuotedPrintable(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '=') {
            out.append(c);
            continue;
        }
        // A "=" at the end of a line joins it to the next: both the sign and the line end go, a CR
        // LF as one.
        if (i + 1 < bytes.size() && (bytes[i + 1] == '\n' || bytes[i + 1] == '\r')) {
            ++i;
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        // Both digits must be inside the input: "=4" at its very end stays "=4". The second is
        // looked at only when the first is valid, which also keeps the index in range.
        const int high = i + 2 < bytes.size() ? hexValue(bytes[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(bytes[i + 2]) : -1;
        if (low < 0) {
            out.append(c);
            continue;
        }
        out.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}
