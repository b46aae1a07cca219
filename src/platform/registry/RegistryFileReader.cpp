// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/RegistryFileReader.h"

#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>

namespace {

// Turns the raw bytes of a registry file into a list of operations in file order, without carrying
// any of them out. decodeLines settles the text encoding and checks the header; its HexText result
// then travels through parseValueLine to hexValue, because hex data can be encoded differently
// from the lines around it. ParseRegistryFile walks the lines and remembers the current key, which
// it puts into the operations that parseValueLine returns without one. Malformed input leaves
// through failAt as an exception, so a caller gets the whole list or none of it.
const QString kVersion5Header = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kRegedit4Header = QStringLiteral("REGEDIT4");

// The line number counts from one. The text goes in last, so a percent sign quoted from the file
// is not taken for a placeholder. Since this never returns, callers need no return or break after
// it.
[[noreturn]] void failAt(int line, const QString& what) {
    throw ZelvanoError(QStringLiteral("line %1: %2").arg(line).arg(what));
}

// Past the end this gives a null character, which matches none of the characters callers look for,
// so a line that is too short fails the same test as a wrong one. The index must not be negative.
QChar charAt(const QString& text, qsizetype i) { return i < text.size() ? text[i] : QChar(); }

// The length limit keeps the later number conversions from overflowing: 2 digits fit a byte, 8 fit
// 32 bits and 7 fit a positive int. Signs, spaces and a 0x prefix are refused here, before a
// conversion sees them.
bool isHexDigits(const QString& text, qsizetype maxLength) {
    static const QString digits = QStringLiteral("0123456789abcdefABCDEF");
    return !text.isEmpty() && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return digits.contains(c); });
}

QByteArray utf16le(const QString& text) { return QStringEncoder(QStringEncoder::Utf16LE)(text); }

QString decodeUtf8Line(const QByteArray& bytes, int line) {
    // Stateless makes a sequence cut off at the end of the line an error instead of a remainder
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) failAt(line, QStringLiteral("the text is not UTF-8"));
    return text;
}

// How the file's hex values hold text: UTF-16LE in a version 5 file, the ANSI code
// page in a REGEDIT4 one, which is Windows-1251, or UTF-8 when the file begins with a
// UTF-8 byte order mark.
enum class HexText { Utf16, Cp1251, Utf8 };

QString decodeHexText(const QByteArray& bytes, HexText encoding) {
    switch (encoding) {
        case HexText::Cp1251:
            return Cp1251::toUnicode(bytes);
        case HexText::Utf8:
            return QString::fromUtf8(bytes);
        case HexText::Utf16:
            break;
    }
    return QStringDecoder(QStringDecoder::Utf16LE)(bytes);
}

// The lines of the file as text, and how its hex values hold text.
QStringList decodeLines(const QByteArray& content, HexText* hexText) {
    QStringList lines;
    const bool utf8Bom = content.startsWith("\xEF\xBB\xBF");
    if (content.startsWith("\xFF\xFE")) {
        // The byte order mark is two bytes itself, so an odd total means an odd text.
        if (content.size() % 2 != 0) failAt(1, QStringLiteral("the UTF-16 text ends in the middle of a character"));
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        const QString text = decoder(content.mid(2));
        lines = text.split(QLatin1Char('\n'));
    } else {
        const QList<QByteArray> raw = content.mid(utf8Bom ? 3 : 0).split('\n');
        // The header has to be recognised in the raw bytes, because it decides how they are
        // decoded. A version 5 file without a mark is read as UTF-8, though its hex values still
        // hold UTF-16LE.
        const bool ansi = !utf8Bom && content.startsWith(kRegedit4Header.toLatin1());
        // Decoding line by line lets a UTF-8 error name its line. Splitting first is harmless, as
        // a newline byte is never part of a longer UTF-8 sequence.
        for (qsizetype i = 0; i < raw.size(); ++i)
            lines.append(ansi ? Cp1251::toUnicode(raw[i]) : decodeUtf8Line(raw[i], static_cast<int>(i + 1)));
    }
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QString header = lines.value(0).trimmed();
    if (header != kVersion5Header && header != kRegedit4Header)
        failAt(1,
               QStringLiteral("the file does not begin with \"%1\" or \"%2\"").arg(kVersion5Header, kRegedit4Header));
    *hexText = header != kRegedit4Header ? HexText::Utf16 : utf8Bom ? HexText::Utf8 : HexText::Cp1251;
    return lines;
}

// Reads the quoted text that begins at pos; pos ends after the closing quote.
QString parseQuoted(const QString& line, qsizetype& pos, int lineNo) {
    QString text;
    // The caller has made sure that pos is at the opening quote, which the first step skips.
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return text;
        }
        if (c == QLatin1Char('\\')) {
            // Stepping onto the escaped character keeps an escaped quote from ending the text:
            // "a\"b" gives a"b. A backslash at the end of the line fails as an unknown escape.
            const QChar next = charAt(line, ++pos);
            if (next != QLatin1Char('\\') && next != QLatin1Char('"'))
                failAt(lineNo,
                       QStringLiteral("unknown escape \\%1 in quoted text (write \\\\ for a backslash)").arg(next));
            text += next;
        } else {
            text += c;
        }
    }
    failAt(lineNo, QStringLiteral("quoted text without its closing quote"));
}

QByteArray parseHexBytes(const QString& list, int lineNo) {
    QByteArray bytes;
    // Splitting an empty list would give one empty item, which fails as a byte. An empty list is
    // valid, but a trailing comma is not.
    if (list.trimmed().isEmpty()) return bytes;
    for (const QString& item : list.split(QLatin1Char(','))) {
        const QString digits = item.trimmed();
        if (!isHexDigits(digits, 2)) failAt(lineNo, QStringLiteral("\"%1\" is not a hex byte").arg(digits));
        bytes.append(static_cast<char>(digits.toUInt(nullptr, 16)));
    }
    return bytes;
}

// Text stored as hex. It ends at its first zero.
QString textOfBytes(const QByteArray& bytes, HexText encoding, int lineNo) {
    if (encoding == HexText::Utf16 && bytes.size() % 2 != 0)
        failAt(lineNo, QStringLiteral("a UTF-16 string with an odd number of bytes"));
    // Decoded before looking for the zero, since half of a UTF-16 character is often a zero byte:
    // 41 00 00 00 42 00 gives "A".
    const QString text = decodeHexText(bytes, encoding);
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

RegValue hexValue(int type, const QByteArray& bytes, HexText encoding, int lineNo) {
    RegValue value;
    value.type = static_cast<RegType>(type);
    switch (value.type) {
        case RegType::None:
            failAt(lineNo, QStringLiteral("values of type hex(0) are not supported"));
        case RegType::String:
        case RegType::ExpandString:
            value.text = textOfBytes(bytes, encoding, lineNo);
            break;
        case RegType::DWord:
            // The size is checked first because the read below takes four bytes regardless. 10 00
            // 00 00 gives 16.
            if (bytes.size() != 4) failAt(lineNo, QStringLiteral("a hex(4) value must have 4 bytes"));
            value.number = qFromLittleEndian<quint32>(bytes.constData());
            break;
        case RegType::MultiString:
            // Kept as the registry stores it, in UTF-16LE.
            value.bytes = encoding == HexText::Utf16 ? bytes : utf16le(decodeHexText(bytes, encoding));
            break;
        // Binary data and types without a case of their own keep their bytes as written.
        default:
            value.bytes = bytes;
    }
    return value;
}

RegistryFileOperation parseValueLine(const QString& line, HexText hexText, int lineNo) {
    RegistryFileOperation op{RegistryFileOperation::SetValue, {}, {}, lineNo};
    // Stays empty for @, the key's default value.
    QString name;
    qsizetype pos = 0;
    if (line.startsWith(QLatin1Char('@')))
        pos = 1;
    else if (line.startsWith(QLatin1Char('"')))
        name = parseQuoted(line, pos, lineNo);
    else
        failAt(lineNo, QStringLiteral("a line that is neither a [key] nor a \"value\"=data"));
    while (pos < line.size() && line[pos].isSpace()) ++pos;
    if (charAt(line, pos) != QLatin1Char('=')) failAt(lineNo, QStringLiteral("\"=\" expected after the value name"));
    const QString data = line.mid(pos + 1).trimmed();

    if (data == QStringLiteral("-")) {
        op.kind = RegistryFileOperation::DeleteValue;
    } else if (data.startsWith(QLatin1Char('"'))) {
        qsizetype end = 0;
        op.value.type = RegType::String;
        op.value.text = parseQuoted(data, end, lineNo);
        // The data is already trimmed, so anything left here is real text, even a comment.
        if (end != data.size()) failAt(lineNo, QStringLiteral("more text after the closing quote"));
    } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6);
        if (!isHexDigits(digits, 8)) failAt(lineNo, QStringLiteral("dword: needs one to eight hex digits"));
        op.value.type = RegType::DWord;
        op.value.number = digits.toUInt(nullptr, 16);
    } else if (data.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive)) {
        const qsizetype colon = data.indexOf(QLatin1Char(':'));
        int type = static_cast<int>(RegType::Binary);
        if (charAt(data, 3) == QLatin1Char('(')) {
            // In "hex(2):" the colon is at 6, so one digit is taken from position 4. The result
            // counts only after the check below, which also catches a missing colon.
            const QString number = data.mid(4, colon - 5);
            if (colon < 6 || data[colon - 1] != QLatin1Char(')') || !isHexDigits(number, 7))
                failAt(lineNo, QStringLiteral("hex(N): needs a type number in hex"));
            type = number.toInt(nullptr, 16);
        } else if (colon != 3) {
            failAt(lineNo, QStringLiteral("unknown kind of value data"));
        }
        op.value = hexValue(type, parseHexBytes(data.mid(colon + 1), lineNo), hexText, lineNo);
    } else {
        failAt(lineNo, QStringLiteral("unknown kind of value data"));
    }
    // Set last, because hexValue replaces the whole value and would wipe a name set earlier.
    op.value.name = name;
    return op;
}

}  // namespace

QList<RegistryFileOperation> ParseRegistryFile(const QByteArray& content) {
    HexText hexText = HexText::Utf16;
    const QStringList lines = decodeLines(content, &hexText);
    QList<RegistryFileOperation> ops;
    std::optional<FullKeyName> section;
    bool deletedSection = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Taken before continuation lines are joined, so errors and operations name the line where
        // the value starts.
        const int lineNo = static_cast<int>(i + 1);
        QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']'))) failAt(lineNo, QStringLiteral("a key line must end with \"]\""));
            deletedSection = line.startsWith(QStringLiteral("[-"));
            const QString name = line.mid(deletedSection ? 2 : 1).chopped(1);
            section = ParseFullKeyName(name);
            if (!section)
                failAt(lineNo,
                       QStringLiteral("\"%1\" is not a key of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE").arg(name));
            if (deletedSection && section->path == QStringLiteral("\\"))
                failAt(lineNo, QStringLiteral("a whole root cannot be deleted"));
            ops.append({deletedSection ? RegistryFileOperation::DeleteKey : RegistryFileOperation::CreateKey, *section, {}, lineNo});
            continue;
        }
        // A hex list goes on over the next lines while a line ends with a backslash.
        while (line.endsWith(QLatin1Char('\\')) && i + 1 < lines.size()) {
            line.chop(1);
            // Moving i here keeps the outer loop from reading the joined line again. "hex:01,\"
            // followed by "  02" becomes "hex:01,02".
            line += lines[++i].trimmed();
        }
        if (!section) failAt(lineNo, QStringLiteral("a value before the first [key] line"));
        // Parsed even under a deleted key, so a malformed line there still fails.
        RegistryFileOperation op = parseValueLine(line, hexText, lineNo);
        if (deletedSection) continue;  // regedit ignores the values of a deleted key
        op.key = *section;
        ops.append(op);
    }
    return ops;
}

std::optional<FullKeyName> ParseFullKeyName(const QString& name) {
    const qsizetype slash = name.indexOf(QLatin1Char('\\'));
    const QString rootName = name.left(slash < 0 ? name.size() : slash).toUpper();
    FullKeyName key;
    if (rootName == QStringLiteral("HKCU") || rootName == QStringLiteral("HKEY_CURRENT_USER"))
        key.root = RootKey::CurrentUser;
    else if (rootName == QStringLiteral("HKLM") || rootName == QStringLiteral("HKEY_LOCAL_MACHINE"))
        key.root = RootKey::LocalMachine;
    else
        return std::nullopt;
    QString path = slash < 0 ? QString() : name.mid(slash + 1);
    // Drops one backslash only; a second leaves an empty name, which is refused below.
    if (path.endsWith(QLatin1Char('\\'))) path.chop(1);
    if (path.isEmpty()) {
        key.path = QStringLiteral("\\");
        return key;
    }
    for (const QString& part : path.split(QLatin1Char('\\')))
        if (part.isEmpty() || part.size() > 255) return std::nullopt;
    key.path = QLatin1Char('\\') + path;
    return key;
}
