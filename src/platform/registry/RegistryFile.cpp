// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/RegistryFile.h"

#include "platform/ZelvanoError.h"

#include <QStringEncoder>

#include <memory>

namespace {

// The header regedit writes (RegistryFileReader.cpp reads it).
const QString kVersion5Header = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kCrLf = QStringLiteral("\r\n");

// regedit wraps a list of hex bytes with ",\" so that no line passes this column.
constexpr int kHexLineWidth = 77;

// The text goes in last, so a "%1" inside it, from a value's name for example, is not taken for a
// placeholder.
[[noreturn]] void failAt(int line, const QString& what) {
    throw ZelvanoError(QStringLiteral("line %1: %2").arg(line).arg(what));
}


QString quoted(const QString& text) {
    QString escaped = text;
    // Backslashes are doubled first. In the other order, the backslash put before each quote would
    // be doubled too and the quote would end the string.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Writes no byte order mark, which would otherwise become part of the value's data.
QByteArray utf16le(const QString& text) { return QStringEncoder(QStringEncoder::Utf16LE)(text); }

// A string as the registry stores it: UTF-16LE with its terminating zero.
QByteArray storedString(const QString& text) { return utf16le(text) + QByteArray(2, '\0'); }

// The column counts the prefix and each item with its comma, but not the backslash that ends a
// wrapped line. A continuation line starts at 2 and takes 25 bytes, 2 + 25 * 3 = 77; the next one
// would pass the limit and wraps. Empty data gives the prefix alone.
QString hexList(const QString& prefix, const QByteArray& bytes) {
    QString out = prefix;
    qsizetype column = prefix.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Without the cast, a byte from 80 up could be negative as a char and would not print as
        // two digits.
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
    // @ stands for the value without a name and is written without quotes.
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
            // The text "A" gives hex(2):41,00,00,00, the last two bytes being the terminating
            // zero.
            return hexList(name + QStringLiteral("=hex(2):"), storedString(value.text));
        case RegType::DWord:
            // Eight digits padded with zeros: 10 is written as dword:0000000a.
            return name + QStringLiteral("=dword:%1").arg(value.number, 8, 16, QLatin1Char('0'));
        case RegType::Binary:
            return hexList(name + QStringLiteral("=hex:"), value.bytes);
        default:
            // The type number is written in hex too, so a QWord, type 11, becomes hex(b). Such
            // values hold their data in bytes, as valueFromRow left it.
            return hexList(name + QStringLiteral("=hex(%1):").arg(static_cast<int>(value.type), 0, 16), value.bytes);
    }
}

// A key without values still gets its section line, so it is not lost from the file.
void appendKey(Registry& reg, QString& text) {
    text += QLatin1Char('[') + FullKeyText(reg.rootKey(), reg.currentPath()) + QLatin1Char(']') + kCrLf;
    for (const RegValue& value : reg.readValues()) text += valueLine(value) + kCrLf;
    text += kCrLf;
}

// The accessor is new and has no key open, so the path starts at the root. Its writes join the
// transaction that ImportRegistryFile holds for that root.
void apply(const RegistryFileOperation& op) {
    Registry reg(op.key.root);
    switch (op.kind) {
        case RegistryFileOperation::CreateKey:
            if (!reg.createKey(op.key.path)) failAt(op.line, QStringLiteral("the key cannot be created"));
            break;
        case RegistryFileOperation::DeleteKey:
            // deleteKey is also false for a key that does not exist, which is no failure here;
            // only a key that is still there afterwards is one. The root is such a key.
            if (!reg.deleteKey(op.key.path) && reg.keyExists(op.key.path))
                failAt(op.line, QStringLiteral("the key cannot be deleted"));
            break;
        case RegistryFileOperation::SetValue:
            if (!reg.openKey(op.key.path, true)) failAt(op.line, QStringLiteral("the key cannot be created"));
            try {
                reg.writeValue(op.value);
            } catch (const ZelvanoError& e) {
                // The registry's message does not say where in the file the value stands, so it is
                // thrown again with the line number.
                failAt(op.line, e.message());
            }
            break;
        case RegistryFileOperation::DeleteValue:
            // A missing key or value is already what the line asks for, so neither counts as a
            // failure.
            if (reg.openKey(op.key.path, false) && !reg.deleteValue(op.value.name) && reg.valueExists(op.value.name))
                failAt(op.line, QStringLiteral("the value cannot be deleted"));
            break;
    }
}

}  // namespace

QString RootKeyName(RootKey root) {
    return root == RootKey::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString FullKeyText(RootKey root, const QString& path) {
    // The root is written without a trailing backslash, whether its path comes as "\" or empty.
    return path.isEmpty() || path == QStringLiteral("\\") ? RootKeyName(root) : RootKeyName(root) + path;
}

std::optional<QByteArray> ExportRegistryKey(const FullKeyName& key) {
    Registry reg(key.root);
    if (!reg.openKeyReadOnly(key.path)) return std::nullopt;
    QString text = kVersion5Header + kCrLf + kCrLf;
    ForEachKeyInTree(reg, [&text](Registry& at) { appendKey(at, text); });
    // The whole text is encoded in one call, so the byte order mark appears once, at the start of
    // the file.
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return QByteArray(encoder(text));
}

void ImportRegistryFile(const QByteArray& content) {
    // Parsing the whole file first means that a malformed line fails before any hive is opened.
    const QList<RegistryFileOperation> ops = ParseRegistryFile(content);
    // Both transactions are begun before anything is written.
    std::unique_ptr<RegistryTransaction> transactions[2];
    for (const RegistryFileOperation& op : ops) {
        auto& transaction = transactions[op.key.root == RootKey::CurrentUser ? 0 : 1];
        // One transaction serves all operations on a root, and a root the file does not name is
        // left unopened.
        if (transaction) continue;
        // Checked before the transaction is begun, since a damaged hive would otherwise give just
        // the general message below, without the file's name.
        if (const QString damage = Registry::hiveDamage(op.key.root); !damage.isEmpty())
            throw ZelvanoError(QStringLiteral("the registry file %1 of %2 is damaged (%3) and was left as it is")
                                   .arg(Registry::hivePath(op.key.root), RootKeyName(op.key.root), damage));
        transaction = std::make_unique<RegistryTransaction>(op.key.root);
        if (!transaction->active())
            throw ZelvanoError(QStringLiteral("cannot write the registry of %1").arg(RootKeyName(op.key.root)));
    }
    // Operations run in the order of the file, so a later line for the same value wins. An
    // exception here destroys the transactions uncommitted, which undoes what was applied.
    for (const RegistryFileOperation& op : ops) apply(op);
    for (auto& transaction : transactions)
        if (transaction && !transaction->commit()) throw ZelvanoError(QStringLiteral("the changes could not be saved"));
}
