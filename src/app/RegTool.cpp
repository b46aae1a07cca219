// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegTool.h"

#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

namespace {

// Carries out one registry command given as words: query, add, delete, export or import. The words
// become an Options, and switches the operation does not take are refused there. For every
// operation but import, run() then checks the key name and the state of the root's registry file
// before it hands over to the function that does the work. Those functions return the exit status
// and share no Registry object; add, delete and export ask through confirmed() before they replace
// or delete. A ZelvanoError they do not catch travels up to RunRegCommand, which prints it and
// returns 1.
const QString kSuccess = QStringLiteral("The operation completed successfully.\n");
const QString kNotFound = QStringLiteral("ERROR: The system was unable to find the specified registry key or value.\n");
const QString kAccessDenied = QStringLiteral("ERROR: Access is denied.\n");
const QString kCancelled = QStringLiteral("The operation was cancelled by the user.\n");
const QString kIndent = QStringLiteral("    ");

const char* const kUsage = R"(zelvano-reg: Zelvano's registry from a shell, in the shape of Windows' reg.exe.

  zelvano-reg query  KEY [/v NAME | /ve] [/s]
  zelvano-reg add    KEY [/v NAME | /ve] [/t REG_SZ|REG_EXPAND_SZ|REG_DWORD] [/d DATA] [/f]
  zelvano-reg delete KEY [/v NAME | /ve | /va] [/f]
  zelvano-reg export KEY FILE [/y]
  zelvano-reg import FILE

KEY    begins with HKCU, HKEY_CURRENT_USER, HKLM or HKEY_LOCAL_MACHINE, for
       example 'HKCU\SOFTWARE\Zelvano\AddressBook' (quote it in the shell).
/v     the value NAME; /ve the value without a name, shown as (Default).
/va    delete: every value of KEY (its subkeys stay).
/s     query: every key below KEY too; with /v, the keys below KEY that hold
       the value NAME.
/t     add: the type of the value, REG_SZ unless given.
/d     add: the data; REG_DWORD takes a decimal number or 0x and hex digits.
/f     add: replace an existing value, delete: delete, without a question.
/y     export: replace an existing FILE without a question.
Switches may also begin with "-" (-v, -f), and letter case does not matter.

Questions: without /f (or /y) the command asks before it replaces or deletes,
but only when its input is a terminal. Otherwise it changes nothing and fails,
so a script says /f or /y.

export writes FILE as Windows' regedit does: "Windows Registry Editor
Version 5.00", UTF-16LE with a byte order mark, CR LF line ends. import reads
such files in UTF-16LE or UTF-8, and "REGEDIT4" files in Windows-1251; it
writes the whole file or, when anything is wrong, nothing at all.

Text in and out is UTF-8. HKCU lives in $ZELVANO_REGISTRY_DIR (else
$XDG_CONFIG_HOME/zelvano, else ~/.config/zelvano), HKLM in
$ZELVANO_MACHINE_REGISTRY_DIR (else /var/lib/zelvano).

A registry file that is damaged is named and left as it is; the command fails.

Exit status: 0 on success; 1 on failure, or when the answer to a question was No.
)";

// The command line after parsing. Plain arguments keep their order in positional: the key first
// and, for export, the file second.
struct Options {
    QString operation;
    QStringList positional;
    std::optional<QString> valueName;  // /v NAME, or the empty name for /ve
    bool allValues = false;            // /va
    // Upper-cased as given and not checked until add() runs; empty when /t was not given.
    QString type;
    // Empty data given with /d "" differs from no /d at all: either way the data is empty, but the
    // first alone makes add() set a value.
    std::optional<QString> data;
    bool recurse = false;
    bool force = false;
    bool overwriteFile = false;
    bool help = false;
};

// A command line reg.exe would refuse, with reg.exe's own words.
class SyntaxError : public ZelvanoError {
public:
    SyntaxError() : ZelvanoError(QStringLiteral("Invalid syntax.\nType \"zelvano-reg /?\" for usage.")) {}
};

// Parses the switches that the operation allows.
Options parseArguments(const QStringList& arguments) {
    Options options;
    // value(0) yields an empty string when there are no arguments; the operation is then empty and
    // run() refuses the command for its missing key.
    options.operation = arguments.value(0).toLower();
    const QString op = options.operation;
    // The operations on which /v and /ve are allowed; export and import refuse them as bad syntax.
    const bool valueSwitches =
        op == QStringLiteral("query") || op == QStringLiteral("add") || op == QStringLiteral("delete");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Only the known switches: "/tmp/book.reg" is a file name, not a switch.
        static const QStringList switches = {"?", "v", "ve", "va", "s", "t", "d", "f", "y"};
        // Drops the first character whatever it is; the test below makes sure that it was "/" or
        // "-".
        const QString name = arg.mid(1).toLower();
        const bool isSwitch =
            (arg.startsWith(QLatin1Char('/')) || arg.startsWith(QLatin1Char('-'))) && switches.contains(name);
        if (!isSwitch) {
            options.positional.append(arg);
            continue;
        }
        // Moves the loop's own index on, so the word after /v, /t or /d is consumed as it stands,
        // even if it looks like a switch: "/d /f" sets the data "/f" and does not force anything.
        const auto takeNext = [&]() -> QString {
            if (++i >= arguments.size()) throw SyntaxError();
            return arguments[i];
        };
        // A switch whose conditions fail drops through to the final SyntaxError. That is how a
        // second /v or /ve is refused, as is /s outside query. A repeated /t or /d is accepted,
        // and the last one counts.
        if (name == QStringLiteral("?"))
            options.help = true;
        else if (name == QStringLiteral("v") && valueSwitches && !options.valueName)
            options.valueName = takeNext();
        else if (name == QStringLiteral("ve") && valueSwitches && !options.valueName)
            options.valueName = QString();
        else if (name == QStringLiteral("va") && op == QStringLiteral("delete") && !options.allValues)
            options.allValues = true;
        else if (name == QStringLiteral("s") && op == QStringLiteral("query"))
            options.recurse = true;
        else if (name == QStringLiteral("t") && op == QStringLiteral("add"))
            options.type = takeNext().toUpper();
        else if (name == QStringLiteral("d") && op == QStringLiteral("add"))
            options.data = takeNext();
        else if (name == QStringLiteral("f") && (op == QStringLiteral("add") || op == QStringLiteral("delete")))
            options.force = true;
        else if (name == QStringLiteral("y") && op == QStringLiteral("export"))
            options.overwriteFile = true;
        else
            throw SyntaxError();
    }
    // Checked after the loop because the two switches may come in either order. remove() relies on
    // it: it looks at valueName first and would otherwise ignore allValues.
    if (options.allValues && options.valueName) throw SyntaxError();
    return options;
}

QString typeName(RegType type) {
    // Switches on the number rather than the enumerators, so that a type without a name here can
    // still be shown: 12 comes out as "0xc".
    switch (static_cast<int>(type)) {
        case 0:
            return QStringLiteral("REG_NONE");
        case 1:
            return QStringLiteral("REG_SZ");
        case 2:
            return QStringLiteral("REG_EXPAND_SZ");
        case 3:
            return QStringLiteral("REG_BINARY");
        case 4:
            return QStringLiteral("REG_DWORD");
        case 5:
            return QStringLiteral("REG_DWORD_BIG_ENDIAN");
        case 6:
            return QStringLiteral("REG_LINK");
        case 7:
            return QStringLiteral("REG_MULTI_SZ");
        case 8:
            return QStringLiteral("REG_RESOURCE_LIST");
        case 9:
            return QStringLiteral("REG_FULL_RESOURCE_DESCRIPTOR");
        case 10:
            return QStringLiteral("REG_RESOURCE_REQUIREMENTS_LIST");
        case 11:
            return QStringLiteral("REG_QWORD");
        default:
            return QStringLiteral("0x%1").arg(static_cast<int>(type), 0, 16);
    }
}

// The data as query prints it. Numbers are shown in hex without padding, so a REG_DWORD of 255 is
// "0xff"; types without a form of their own are shown as a run of hex digits.
QString displayData(const RegValue& value) {
    switch (value.type) {
        case RegType::String:
        case RegType::ExpandString:
            return value.text;
        case RegType::DWord:
            return QStringLiteral("0x%1").arg(value.number, 0, 16);
        case RegType::MultiString: {
            const QString text = QStringDecoder(QStringDecoder::Utf16LE)(value.bytes);
            // Each string ends in a null character and one more closes the list, so the split
            // leaves empty pieces at the end. The strings "a" and "b" split into "a", "b", "", ""
            // and are shown as a\0b, with a backslash and a zero as the visible separator. Empty
            // strings between others are kept.
            QStringList strings = text.split(QChar(0));
            while (!strings.isEmpty() && strings.last().isEmpty()) strings.removeLast();
            return strings.join(QStringLiteral("\\0"));
        }
        case RegType::QWord:
            // qFromLittleEndian reads eight bytes, so data of another length must not reach it;
            // such data leaves the switch and is shown as hex bytes.
            if (value.bytes.size() == 8)
                return QStringLiteral("0x%1").arg(qFromLittleEndian<quint64>(value.bytes.constData()), 0, 16);
            break;
        default:
            break;
    }
    return QString::fromLatin1(value.bytes.toHex().toUpper());
}

QString displayName(const QString& name) { return name.isEmpty() ? QStringLiteral("(Default)") : name; }

QString valueLine(const RegValue& value) {
    return kIndent + displayName(value.name) + kIndent + typeName(value.type) + kIndent + displayData(value) +
           QLatin1Char('\n');
}

// Ends in a line break, which remove() trims off again when it puts the key into a question.
QString keyLine(const Registry& reg) { return FullKeyText(reg.rootKey(), reg.currentPath()) + QLatin1Char('\n'); }

// The user's consent to a change: true to go on. Without a terminal to ask on, or
// on No, says why nothing was done.
bool confirmed(RegConsole& console, const QString& question, const QString& switchName) {
    // The answer has three states: no value when there is nobody to ask, false for No and true for
    // Yes. The first is an error on err, the second only a notice on out.
    const std::optional<bool> answer = console.ask(question);
    if (!answer) {
        console.err(QStringLiteral("ERROR: Not done: there is no terminal to ask \"%1\" on. Add %2 to go on "
                                   "without a question.\n")
                        .arg(question.trimmed(), switchName));
        return false;
    }
    if (!*answer) console.out(kCancelled);
    return *answer;
}

// Has four forms, by /v or /ve and /s: one value in the tree, one value of this key, the whole
// tree, or this key's values followed by the names of its direct subkeys. A key that cannot be
// opened fails before any of them.
int query(const FullKeyName& key, const Options& options, RegConsole& console) {
    Registry reg(key.root);
    if (!reg.openKeyReadOnly(key.path)) {
        console.err(kNotFound);
        return 1;
    }
    if (options.valueName && options.recurse) {
        int matches = 0;
        ForEachKeyInTree(reg, [&](Registry& at) {
            const RegValue value = at.readValue(*options.valueName);
            // Keys without the value are passed over silently and not counted.
            if (!value.exists()) return;
            console.out(QLatin1Char('\n') + keyLine(at) + valueLine(value));
            ++matches;
        });
        console.out(QStringLiteral("\nEnd of search: %1 match(es) found.\n").arg(matches));
        // A search that finds nothing still prints its count on out, but gives the exit status 1,
        // so a script can test for the value.
        return matches > 0 ? 0 : 1;
    }
    if (options.valueName) {
        const RegValue value = reg.readValue(*options.valueName);
        if (!value.exists()) {
            console.err(kNotFound);
            return 1;
        }
        console.out(QLatin1Char('\n') + keyLine(reg) + valueLine(value) + QLatin1Char('\n'));
        return 0;
    }
    console.out(QStringLiteral("\n"));
    if (options.recurse) {
        ForEachKeyInTree(reg, [&](Registry& at) {
            QString block = keyLine(at);
            const QList<RegValue> values = at.readValues();
            for (const RegValue& value : values) block += valueLine(value);
            // The blank line only follows a key that has values, so keys without any are listed
            // directly below one another.
            if (!values.isEmpty()) block += QLatin1Char('\n');
            console.out(block);
        });
        return 0;
    }
    const QList<RegValue> values = reg.readValues();
    if (!values.isEmpty()) {
        QString block = keyLine(reg);
        for (const RegValue& value : values) block += valueLine(value);
        console.out(block + QLatin1Char('\n'));
    }
    // The root's path is a lone backslash. It is made empty because the loop puts a backslash
    // before each name, and the path would otherwise begin with two.
    const QString path = reg.currentPath() == QStringLiteral("\\") ? QString() : reg.currentPath();
    for (const QString& name : reg.getKeyNames())
        console.out(FullKeyText(key.root, path + QLatin1Char('\\') + name) + QLatin1Char('\n'));
    return 0;
}

// Turns the text of /d into a 32-bit number, or nothing when it is not one. "0x1F" gives 31 and
// "010" gives 10, since a leading zero does not mean octal; "0x" alone, "12a" and "-1" are
// refused. Empty text counts as 0, so /t REG_DWORD without /d writes 0.
std::optional<std::uint32_t> parseDword(const QString& text) {
    if (text.isEmpty()) return 0;
    const bool hex = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? text.mid(2) : text;
    static const QString allowed = QStringLiteral("0123456789abcdefABCDEF");
    if (digits.isEmpty()) return std::nullopt;
    // Both tests are needed: isDigit() also accepts digits of other scripts, which the list of
    // allowed characters keeps out. Signs and blanks, which toULongLong would take, are stopped
    // here too.
    for (const QChar c : digits)
        if (allowed.indexOf(c) < 0 || (!hex && !c.isDigit())) return std::nullopt;
    bool ok = false;
    const qulonglong number = digits.toULongLong(&ok, hex ? 16 : 10);
    // ok is false when the number does not fit 64 bits; the comparison refuses what fits 64 bits
    // but not 32, such as 4294967296.
    if (!ok || number > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

// The type, the data and the user's consent are settled before the key is opened for writing, so a
// bad number or a No ends the command with the registry untouched.
int add(const FullKeyName& key, const Options& options, RegConsole& console) {
    // Data or a type without a value name set the value without a name, as in reg.exe.
    const bool setsValue = options.valueName || options.data || !options.type.isEmpty();
    RegValue value;
    value.name = options.valueName.value_or(QString());
    if (setsValue) {
        const QString type = options.type.isEmpty() ? QStringLiteral("REG_SZ") : options.type;
        const QString data = options.data.value_or(QString());
        if (type == QStringLiteral("REG_SZ") || type == QStringLiteral("REG_EXPAND_SZ")) {
            value.type = type == QStringLiteral("REG_SZ") ? RegType::String : RegType::ExpandString;
            value.text = data;
        } else if (type == QStringLiteral("REG_DWORD")) {
            const auto number = parseDword(data);
            if (!number) {
                console.err(
                    QStringLiteral("ERROR: REG_DWORD data must be a number from 0 to 4294967295, "
                                   "or 0x and up to eight hex digits.\n"));
                return 1;
            }
            value.type = RegType::DWord;
            value.number = *number;
        } else {
            console.err(QStringLiteral("ERROR: Invalid type \"%1\": zelvano-reg adds REG_SZ, REG_EXPAND_SZ and "
                                       "REG_DWORD values.\n")
                            .arg(type));
            return 1;
        }
        Registry existing(key.root);
        // The order of the tests matters: with /f nothing is looked up, and a key or value that
        // does not exist yet leads to no question.
        if (!options.force && existing.openKeyReadOnly(key.path) && existing.valueExists(value.name) &&
            !confirmed(console, QStringLiteral("Value %1 exists, overwrite(Yes/No)? ").arg(displayName(value.name)),
                       QStringLiteral("/f")))
            return 1;
    }
    Registry reg(key.root);
    // Reached with or without a value to set; for a bare "add KEY" opening the key is the whole
    // work.
    if (!reg.openKey(key.path, true)) {
        console.err(kAccessDenied);
        return 1;
    }
    if (setsValue) reg.writeValue(value);
    console.out(kSuccess);
    return 0;
}

// Deletes every value of the key, all in one transaction.
bool deleteAllValues(const FullKeyName& key) {
    RegistryTransaction transaction(key.root);
    Registry reg(key.root);
    // Leaving here or from the loop skips commit(), so a failure part of the way does not commit
    // the deletes already made.
    if (!transaction.active() || !reg.openKey(key.path, false)) return false;
    for (const QString& name : reg.getValueNames())
        if (!reg.deleteValue(name)) return false;
    return transaction.commit();
}

// Deletes one value, every value or the whole key. What is missing is reported before the
// question, so the user is not asked about something that does not exist.
int remove(const FullKeyName& key, const Options& options, RegConsole& console) {
    Registry reg(key.root);
    if (!reg.openKeyReadOnly(key.path) || (options.valueName && !reg.valueExists(*options.valueName))) {
        console.err(kNotFound);
        return 1;
    }
    // Applies only without /v or /ve: a single value held directly by the root can still be
    // deleted.
    if (!options.valueName && key.path == QStringLiteral("\\")) {
        console.err(QStringLiteral("ERROR: Invalid key name: a whole root cannot be deleted.\n"));
        return 1;
    }
    // The question follows the same precedence as the deletion below, value name first, then /va,
    // then the key. The two must stay in step, or the user would consent to something other than
    // what is done.
    const QString question =
        options.valueName
            ? QStringLiteral("Delete the registry value %1 (Yes/No)? ").arg(displayName(*options.valueName))
        : options.allValues
            ? QStringLiteral("Delete all values under the registry key %1 (Yes/No)? ").arg(keyLine(reg).trimmed())
            : QStringLiteral("Permanently delete the registry key %1 (Yes/No)? ").arg(keyLine(reg).trimmed());
    if (!options.force && !confirmed(console, question, QStringLiteral("/f"))) return 1;
    // The key was opened read-only above, so it is opened again for writing before the value is
    // deleted; if that fails, deleteValue() is not called. deleteAllValues() opens the key for
    // itself, inside its transaction.
    const bool deleted = options.valueName   ? reg.openKey(key.path, false) && reg.deleteValue(*options.valueName)
                         : options.allValues ? deleteAllValues(key)
                                             : reg.deleteKey(key.path);
    if (!deleted) {
        console.err(kAccessDenied);
        return 1;
    }
    console.out(kSuccess);
    return 0;
}

int exportKey(const FullKeyName& key, const QString& fileName, const Options& options, RegConsole& console) {
    // The content is built before the question and before the file is opened, so a missing key
    // neither asks nor touches an existing file.
    const std::optional<QByteArray> content = ExportRegistryKey(key);
    if (!content) {
        console.err(kNotFound);
        return 1;
    }
    if (!options.overwriteFile && QFileInfo::exists(fileName) &&
        !confirmed(console, QStringLiteral("File %1 already exists. Overwrite (Yes/No)? ").arg(fileName),
                   QStringLiteral("/y")))
        return 1;
    // QSaveFile writes to a temporary file and puts it in place of FILE only on commit(). If
    // opening, writing or committing fails, an existing FILE keeps its old content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(*content) != content->size() || !file.commit()) {
        console.err(QStringLiteral("ERROR: Cannot write %1: %2.\n").arg(fileName, file.errorString()));
        return 1;
    }
    console.out(kSuccess);
    return 0;
}

int import(const QString& fileName, RegConsole& console) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        console.err(QStringLiteral("ERROR: Cannot read %1: %2.\n").arg(fileName, file.errorString()));
        return 1;
    }
    // Caught here rather than in RunRegCommand, so that the message can name the file and say that
    // nothing was imported.
    try {
        ImportRegistryFile(file.readAll());
    } catch (const ZelvanoError& e) {
        console.err(QStringLiteral("ERROR: %1, %2.\nNothing was imported.\n").arg(fileName, e.message()));
        return 1;
    }
    console.out(kSuccess);
    return 0;
}

QString damagedHive(RootKey root, const QString& damage) {
    // The three texts go into one arg() call, which replaces all the markers in a single pass, so
    // a "%2" inside the path is not taken for a marker.
    return QStringLiteral(
               "ERROR: The registry file %1 of %2 is damaged (%3). zelvano-reg leaves it as it is: "
               "restore it from a backup, or delete it to start an empty registry.\n")
        .arg(Registry::hivePath(root), RootKeyName(root), damage);
}

// Checks what holds for the operations in common, then picks the function. The order matters: the
// number of arguments comes first, since the lines below index into positional.
int run(const Options& options, RegConsole& console) {
    const QString& op = options.operation;
    const qsizetype needed = op == QStringLiteral("export") ? 2 : 1;
    if (options.positional.size() != needed) throw SyntaxError();
    // Goes before the key is parsed, because the single argument of import is a file name.
    if (op == QStringLiteral("import")) return import(options.positional[0], console);
    const std::optional<FullKeyName> key = ParseFullKeyName(options.positional[0]);
    if (!key) {
        console.err(QStringLiteral("ERROR: Invalid key name: \"%1\". A key begins with HKCU, HKEY_CURRENT_USER, "
                                   "HKLM or HKEY_LOCAL_MACHINE.\n")
                        .arg(options.positional[0]));
        return 1;
    }
    // Looks only at the file of the root that the key names, so damage in HKLM does not stop work
    // on HKCU. It comes before the dispatch, so that none of the operations below starts on a
    // damaged file.
    if (const QString damage = Registry::hiveDamage(key->root); !damage.isEmpty()) {
        console.err(damagedHive(key->root, damage));
        return 1;
    }
    if (op == QStringLiteral("query")) return query(*key, options, console);
    if (op == QStringLiteral("add")) return add(*key, options, console);
    if (op == QStringLiteral("delete")) return remove(*key, options, console);
    if (op == QStringLiteral("export")) return exportKey(*key, options.positional[1], options, console);
    // An unknown operation gets this far when it has one argument that is a valid key, as in "copy
    // HKCU".
    throw SyntaxError();
}

}  // namespace

int RunRegCommand(const QStringList& arguments, RegConsole& console) {
    const QString first = arguments.value(0);
    // These are matched before parsing because a help word here stands where the operation
    // belongs; "-h" and "--help" are not among the known switches at all.
    if (first == QStringLiteral("/?") || first == QStringLiteral("-?") || first == QStringLiteral("-h") ||
        first == QStringLiteral("--help")) {
        console.out(QString::fromUtf8(kUsage));
        return 0;
    }
    try {
        const Options options = parseArguments(arguments);
        // Covers /? after an operation, as in "add /?", and must come before run(), which would
        // refuse the command for its missing key. The whole line has been parsed by then, so a bad
        // switch beside it is still an error.
        if (options.help) {
            console.out(QString::fromUtf8(kUsage));
            return 0;
        }
        return run(options, console);
    } catch (const ZelvanoError& e) {
        console.err(QStringLiteral("ERROR: %1\n").arg(e.message()));
    }
    return 1;
}
