// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/VCardWriter.h"

namespace {

// Escapes single text values for a vCard and writes whole content lines as folded UTF-8; values
// are escaped before the line is put together, since the folding step adds no escapes.
constexpr qsizetype kMaxLineOctets = 75;

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

QString VCardText(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF is one line break, as a lone CR or LF is.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            escaped += QLatin1String("\\n");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void AppendVCardLine(QByteArray& out, const QString& line) {
    const QByteArray bytes = line.toUtf8();
    qsizetype at = 0;
    qsizetype room = kMaxLineOctets;
    while (bytes.size() - at > room) {
        // The byte at cut would open the next line, so cut moves back until that byte starts a
        // character: with 40 two-byte letters, byte 75 is the second half of one and the first
        // line takes 74 bytes.
        qsizetype cut = at + room;
        while (cut > at && isContinuationByte(bytes[cut])) --cut;
        out.append(bytes.constData() + at, cut - at);
        out.append("\r\n ");
        at = cut;
        room = kMaxLineOctets - 1;  // the leading space counts
    }
    out.append(bytes.constData() + at, bytes.size() - at);
    out.append("\r\n");
}
