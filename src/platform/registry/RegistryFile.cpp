// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/RegistryFile.h"

#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

const QString kVersion5Header = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kRegedit4Header = QStringLiteral("REGEDIT4");
const QString kCrLf = QStringLiteral("\r\n");

// regedit wraps a list of hex bytes with ",\" so that no line passes this column.
constexpr int kHexLineWidth = 77;

[[noreturn]] void failAt(int line, const QString& what) {
    throw ZelvanoError(QStringLiteral("line %1: %2").arg(line).arg(what));
}

QChar charAt(const QString& text, qsizetype i) { return i < text.size() ? text[i] : QChar(); }

bool isHexDigits(const QString& text, qsizetype maxLength) {
    static const QString digits = QStringLiteral("0123456789abcdefABCDEF");
    return !text.isEmpty() && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return digits.contains(c); });
}

// ---- Writing

QString quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray utf16le(const QString& text) { return QStringEncoder(QStringEncoder::Utf16LE)(text); }

// A string as the registry stores it: UTF-16LE with its terminating zero.
QByteArray storedString(const QString& text) { return utf16le(text) + QByteArray(2, '\0'); }

QString hexList(const QString& prefix, const QByteArray& bytes) {
    QString out = prefix;
    qsizetype column = prefix.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QString item = QStringLiteral("%1").arg(static_cast<unsigned char>(bytes[i]), 2, 16, QLatin1Char('0'));
        if (i + 1 < bytes.size()) item += QLatin1Char(',');
        if (column + item.size() > kHexLineWidth) {
            out += QStringLiteral("\\\r\n  ");
            column = 2;
        }
        out += item;
        column += item.size();
    }
    return out;
}

QString valueLine(const RegValue& value) {
    const QString name = value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
    switch (value.type) {
        case RegType::String:
            // A line break or zero inside a quoted string would break the file: such
            // text goes as hex(1), which regedit reads as the same string.
            if (value.text.contains(QLatin1Char('\r')) || value.text.contains(QLatin1Char('\n')) ||
                value.text.contains(QChar(0)))
                return hexList(name + QStringLiteral("=hex(1):"), storedString(value.text));
            return name + QLatin1Char('=') + quoted(value.text);
        case RegType::ExpandString:
            return hexList(name + QStringLiteral("=hex(2):"), storedString(value.text));
        case RegType::DWord:
            return name + QStringLiteral("=dword:%1").arg(value.number, 8, 16, QLatin1Char('0'));
        case RegType::Binary:
            return hexList(name + QStringLiteral("=hex:"), value.bytes);
        default:
            return hexList(name + QStringLiteral("=hex(%1):").arg(static_cast<int>(value.type), 0, 16), value.bytes);
    }
}

void appendKey(Registry& reg, QString& text) {
    text += QLatin1Char('[') + FullKeyText(reg.rootKey(), reg.currentPath()) + QLatin1Char(']') + kCrLf;
    for (const RegValue& value : reg.readValues()) text += valueLine(value) + kCrLf;
    text += kCrLf;
}

// ---- Reading

struct Operation {
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind;
    FullKeyName key;
    RegValue value;
    int line;
};

QString decodeUtf8Line(const QByteArray& bytes, int line) {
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
        if (content.size() % 2 != 0) failAt(1, QStringLiteral("the UTF-16 text ends in the middle of a character"));
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        const QString text = decoder(content.mid(2));
        lines = text.split(QLatin1Char('\n'));
    } else {
        const QList<QByteArray> raw = content.mid(utf8Bom ? 3 : 0).split('\n');
        const bool ansi = !utf8Bom && content.startsWith(kRegedit4Header.toLatin1());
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
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return text;
        }
        if (c == QLatin1Char('\\')) {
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
            if (bytes.size() != 4) failAt(lineNo, QStringLiteral("a hex(4) value must have 4 bytes"));
            value.number = qFromLittleEndian<quint32>(bytes.constData());
            break;
        case RegType::MultiString:
            // Kept as the registry stores it, in UTF-16LE.
            value.bytes = encoding == HexText::Utf16 ? bytes : utf16le(decodeHexText(bytes, encoding));
            break;
        default:
            value.bytes = bytes;
    }
    return value;
}

Operation parseValueLine(const QString& line, HexText hexText, int lineNo) {
    Operation op{Operation::SetValue, {}, {}, lineNo};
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
        op.kind = Operation::DeleteValue;
    } else if (data.startsWith(QLatin1Char('"'))) {
        qsizetype end = 0;
        op.value.type = RegType::String;
        op.value.text = parseQuoted(data, end, lineNo);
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
    op.value.name = name;
    return op;
}

QList<Operation> parse(const QByteArray& content) {
    HexText hexText = HexText::Utf16;
    const QStringList lines = decodeLines(content, &hexText);
    QList<Operation> ops;
    std::optional<FullKeyName> section;
    bool deletedSection = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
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
            ops.append({deletedSection ? Operation::DeleteKey : Operation::CreateKey, *section, {}, lineNo});
            continue;
        }
        // A hex list goes on over the next lines while a line ends with a backslash.
        while (line.endsWith(QLatin1Char('\\')) && i + 1 < lines.size()) {
            line.chop(1);
            line += lines[++i].trimmed();
        }
        if (!section) failAt(lineNo, QStringLiteral("a value before the first [key] line"));
        Operation op = parseValueLine(line, hexText, lineNo);
        if (deletedSection) continue;  // regedit ignores the values of a deleted key
        op.key = *section;
        ops.append(op);
    }
    return ops;
}

void apply(const Operation& op) {
    Registry reg(op.key.root);
    switch (op.kind) {
        case Operation::CreateKey:
            if (!reg.createKey(op.key.path)) failAt(op.line, QStringLiteral("the key cannot be created"));
            break;
        case Operation::DeleteKey:
            if (!reg.deleteKey(op.key.path) && reg.keyExists(op.key.path))
                failAt(op.line, QStringLiteral("the key cannot be deleted"));
            break;
        case Operation::SetValue:
            if (!reg.openKey(op.key.path, true)) failAt(op.line, QStringLiteral("the key cannot be created"));
            try {
                reg.writeValue(op.value);
            } catch (const ZelvanoError& e) {
                failAt(op.line, e.message());
            }
            break;
        case Operation::DeleteValue:
            if (reg.openKey(op.key.path, false) && !reg.deleteValue(op.value.name) && reg.valueExists(op.value.name))
                failAt(op.line, QStringLiteral("the value cannot be deleted"));
            break;
    }
}

}  // namespace

QString RootKeyName(RootKey root) {
    return root == RootKey::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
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

QString FullKeyText(RootKey root, const QString& path) {
    return path.isEmpty() || path == QStringLiteral("\\") ? RootKeyName(root) : RootKeyName(root) + path;
}

std::optional<QByteArray> ExportRegistryKey(const FullKeyName& key) {
    Registry reg(key.root);
    if (!reg.openKeyReadOnly(key.path)) return std::nullopt;
    QString text = kVersion5Header + kCrLf + kCrLf;
    ForEachKeyInTree(reg, [&text](Registry& at) { appendKey(at, text); });
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return QByteArray(encoder(text));
}

void ImportRegistryFile(const QByteArray& content) {
    const QList<Operation> ops = parse(content);
    // Both transactions are begun before anything is written.
    std::unique_ptr<RegistryTransaction> transactions[2];
    for (const Operation& op : ops) {
        auto& transaction = transactions[op.key.root == RootKey::CurrentUser ? 0 : 1];
        if (transaction) continue;
        if (const QString damage = Registry::hiveDamage(op.key.root); !damage.isEmpty())
            throw ZelvanoError(QStringLiteral("the registry file %1 of %2 is damaged (%3) and was left as it is")
                                   .arg(Registry::hivePath(op.key.root), RootKeyName(op.key.root), damage));
        transaction = std::make_unique<RegistryTransaction>(op.key.root);
        if (!transaction->active())
            throw ZelvanoError(QStringLiteral("cannot write the registry of %1").arg(RootKeyName(op.key.root)));
    }
    for (const Operation& op : ops) apply(op);
    for (auto& transaction : transactions)
        if (transaction && !transaction->commit()) throw ZelvanoError(QStringLiteral("the changes could not be saved"));
}
