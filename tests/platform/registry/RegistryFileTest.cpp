// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"
#include "support/FailureOf.h"
#include "support/TempHives.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

// Exercises the export of a registry key to the text of a .reg file and the import of such text
// back, along with the parsing of full key names. Most tests follow one path: values are put in
// through Registry or a file is built as bytes, ImportRegistryFile or ExportRegistryKey runs, and
// a Registry accessor or a second export shows what is stored. The fixture's TempHives and
// writeSettings give these tests a common starting state. Failing imports are judged twice, by the
// message and by the absence of keys that the good part of the file would have made.
const FullKeyName kSettings{RootKey::CurrentUser, QStringLiteral("\\SOFTWARE\\Zelvano")};

// The first two bytes are dropped as the byte order mark without being looked at, so the input
// must carry one; otherwise its first character would be lost.
QString fromUtf16le(const QByteArray& bytes) { return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2)); }

// A version 5 file in UTF-8 with the given lines after the header.
QByteArray version5(const QStringList& lines) {
    return (QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") + lines.join(QStringLiteral("\r\n")) +
            QStringLiteral("\r\n"))
        .toUtf8();
}

class RegistryFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this is set up before the test body runs
    // and outlives the Registry objects local to that body.
    TempHives hives;

    // Settings as a Windows user of the program might have them, with the awkward
    // characters a file must escape.
    static void writeSettings() {
        Registry reg;
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // would go on with incomplete settings.
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
        reg.writeString(QStringLiteral("InstallDir"), QStringLiteral("C:\\Program Files\\\"Zelvano\""));
        // 26 is 1a in hex, which lets the export test see both the padding to eight digits and the
        // lower case letter: dword:0000001a.
        reg.writeInteger(QStringLiteral("Lang"), 26);
        reg.writeExpandString(QStringLiteral("Path"),
                              QStringLiteral("%USERPROFILE%\\AppData\\Local\\Microsoft\\WindowsApps;"));
        // The empty name is the key's default value, exported as @. Written after Path, it must
        // also come after Path in the file, because the export keeps the order of writing.
        reg.writeString(QString(), QStringLiteral("default"));
        // AddressBook is not opened by itself but arises as the parent of this key. It therefore
        // has no values, and the export must still give it a key line of its own.
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Иван \"Ваня\""), true));
        reg.writeString(QStringLiteral("Phone"), QStringLiteral("79001234567"));
        reg.writeInteger(QStringLiteral("Operator"), 1);
    }
};

}  // namespace

TEST_F(RegistryFileTest, ExportIsWhatRegeditWrites) {
    writeSettings();
    const std::optional<QByteArray> file = ExportRegistryKey(kSettings);
    ASSERT_TRUE(file);
    // The size is given because the literal holds zero bytes, at which a plain conversion from a C
    // string would stop. The eight bytes are the mark FF FE and the letters "Win" at two bytes
    // each.
    EXPECT_TRUE(file->startsWith(QByteArray("\xFF\xFEW\0i\0n\0", 8)));
    // Backslashes and quotes are escaped in value data, but the quotes in the key name stand as
    // they are. The hex data wraps by columns, not by characters: the first line takes 14
    // characters of prefix and 21 bytes of three characters, the full ones after it two blanks and
    // 25 bytes, 77 columns each before the backslash. A UTF-16 unit may thus be split, as 4c and
    // 00 are at the first break. The data ends with 00,00, the string's terminator.
    const QString expected = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Zelvano]\r\n"
        "\"InstallDir\"=\"C:\\\\Program Files\\\\\\\"Zelvano\\\"\"\r\n"
        "\"Lang\"=dword:0000001a\r\n"
        "\"Path\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,4c,\\\r\n"
        "  00,45,00,25,00,5c,00,41,00,70,00,70,00,44,00,61,00,74,00,61,00,5c,00,4c,00,\\\r\n"
        "  6f,00,63,00,61,00,6c,00,5c,00,4d,00,69,00,63,00,72,00,6f,00,73,00,6f,00,66,\\\r\n"
        "  00,74,00,5c,00,57,00,69,00,6e,00,64,00,6f,00,77,00,73,00,41,00,70,00,70,00,\\\r\n"
        "  73,00,3b,00,00,00\r\n"
        "@=\"default\"\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook]\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook\\Иван \"Ваня\"]\r\n"
        "\"Phone\"=\"79001234567\"\r\n"
        "\"Operator\"=dword:00000001\r\n"
        "\r\n");
    EXPECT_EQ(fromUtf16le(*file), expected);
    // A missing key gives an empty optional, not a file with nothing but the header.
    EXPECT_FALSE(ExportRegistryKey({RootKey::CurrentUser, QStringLiteral("\\SOFTWARE\\Nothing")}));
}

TEST_F(RegistryFileTest, AnExportImportsBackToTheSameKeysInEveryEncoding) {
    writeSettings();
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups"), true));
        reg.writeString(QStringLiteral("10"), QStringLiteral("Друзья\r\nи коллеги"));  // goes as hex(1)
        // The backslash at the end of the data is the hard case: written singly before the closing
        // quote, it would read back as an escaped quote and leave the text open.
        reg.writeString(QStringLiteral("a\\b \"c\""), QStringLiteral("\\\\server\\share\\"));
        // The explicit size keeps the leading zero byte from ending the array at once.
        reg.writeValue({QStringLiteral("Blob"), RegType::Binary, {}, 0, QByteArray("\x00\x7F\xFF", 3)});
        reg.writeValue({QStringLiteral("List"), RegType::MultiString, {}, 0, QByteArray("a\0\0\0", 4)});
    }
    const QByteArray exported = *ExportRegistryKey(kSettings);
    const QByteArray utf8 = fromUtf16le(exported).toUtf8();
    // The four files derive from one export and differ in encoding, byte order mark or line ends
    // alone, so all of them must lead to the same stored state.
    const struct {
        const char* encoding;
        QByteArray file;
    } cases[] = {
        {"UTF-16LE", exported},
        {"UTF-8", utf8},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + utf8},
        {"UTF-8 with LF", QByteArray(utf8).replace("\r\n", "\n")},
    };
    for (const auto& c : cases) {
        // An import adds to what is there. Without this deletion the values of the previous round
        // would remain and hide an import that wrote nothing.
        ASSERT_TRUE(Registry().deleteKey(kSettings.path));
        ImportRegistryFile(c.file);
        // Comparing the bytes of a second export covers names, types, data and the order of keys
        // and values in one step.
        EXPECT_EQ(ExportRegistryKey(kSettings), exported) << c.encoding;
    }
}

TEST_F(RegistryFileTest, ARegedit4FileIsWindows1251Throughout) {
    const QString text = QStringLiteral(
        "REGEDIT4\r\n\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook\\Пётр]\r\n"
        "\"Phone\"=\"79110000000\"\r\n"
        "\"Operator\"=dword:00000002\r\n");
    // In this format the bytes of a hex(2) string are in the code page too, one for each
    // character: "Путь" becomes cf,f3,f2,fc and not four UTF-16 pairs.
    const QByteArray expandBytes = Cp1251::fromUnicode(QStringLiteral("Путь"));
    QByteArray file = Cp1251::fromUnicode(text) + "\"Note\"=hex(2):";
    // Where char is signed these bytes are negative, and without the cast to unsigned they would
    // not print as two hex digits.
    for (const char byte : expandBytes) file += QByteArray::number(static_cast<unsigned char>(byte), 16) + ',';
    // The terminator is a single zero byte here, and the string read back below does not include
    // it.
    file += "00\r\n";
    ImportRegistryFile(file);

    Registry reg;
    // The name is given in the opposite case. The key is found all the same, and currentPath
    // answers with the spelling from the file.
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\пЁТР")));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Пётр"));
    EXPECT_EQ(reg.readString(QStringLiteral("Phone")), QStringLiteral("79110000000"));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Operator")), 2);
    EXPECT_EQ(reg.getDataType(QStringLiteral("Note")), RegType::ExpandString);
    EXPECT_EQ(reg.readString(QStringLiteral("Note")), QStringLiteral("Путь"));
}

// A REGEDIT4 file saved in UTF-8 with a byte order mark is UTF-8 throughout, the
// bytes of its hex strings too.
TEST_F(RegistryFileTest, ARegedit4FileWithAUtf8ByteOrderMarkIsUtf8Throughout) {
    QByteArray file = QByteArray("\xEF\xBB\xBF") +
                      QStringLiteral(
                          "REGEDIT4\r\n\r\n"
                          "[HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook\\Пётр]\r\n"
                          "\"Phone\"=\"79110000000\"\r\n"
                          "\"Заметка\"=\"Сосед\"\r\n")
                          .toUtf8() +
                      "\"Note\"=hex(2):";
    // In UTF-8 each of these letters takes two bytes, П being d0,9f. Read as Windows-1251 the
    // eight bytes would come back as eight wrong characters.
    for (const char byte : QStringLiteral("Путь").toUtf8())
        file += QByteArray::number(static_cast<unsigned char>(byte), 16) + ',';
    file += "00\r\n";
    ImportRegistryFile(file);

    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Пётр")));
    EXPECT_EQ(reg.getValueNames(),
              (QStringList{QStringLiteral("Phone"), QStringLiteral("Заметка"), QStringLiteral("Note")}));
    EXPECT_EQ(reg.readString(QStringLiteral("Заметка")), QStringLiteral("Сосед"));
    EXPECT_EQ(reg.readString(QStringLiteral("Note")), QStringLiteral("Путь"));
}

TEST_F(RegistryFileTest, DeletionsWorkAsInRegedit) {
    writeSettings();
    // A deleted key's section lasts until the next key line, so the value under it neither fails
    // nor revives the key. "lang" removes Lang, since case is ignored, and deleting a value or key
    // that does not exist is no error.
    ImportRegistryFile(version5({
        QStringLiteral("[-HKEY_CURRENT_USER\\SOFTWARE\\Zelvano\\AddressBook]"),
        QStringLiteral("\"Ignored\"=\"the values of a deleted key are skipped\""),
        QStringLiteral("[HKEY_CURRENT_USER\\SOFTWARE\\Zelvano]"),
        QStringLiteral("\"lang\"=-"),
        QStringLiteral("\"Missing\"=-"),
        QStringLiteral("[-HKEY_CURRENT_USER\\SOFTWARE\\Nothing\\There]"),
    }));
    Registry reg;
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook")));
    // Deleting a key below a missing parent must not create that parent on the way.
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\SOFTWARE\\Nothing")));
    ASSERT_TRUE(reg.openKeyReadOnly(kSettings.path));
    EXPECT_EQ(reg.getValueNames(), (QStringList{QStringLiteral("InstallDir"), QStringLiteral("Path"), QString()}));
}

TEST_F(RegistryFileTest, AMalformedFileIsRefusedWithItsLineAndNothingIsImported) {
    const QString good = QStringLiteral("[HKEY_CURRENT_USER\\SOFTWARE\\Partial]");
    const QString value = QStringLiteral("\"Phone\"=\"7900\"");
    const struct {
        QByteArray file;
        const char* failure;
    } cases[] = {
        {"REGEDIT5\r\n", "line 1: the file does not begin with"},
        {QByteArray("\xFF\xFE", 2) + QByteArray("R\0E\0G\0", 7), "line 1: the UTF-16 text ends in the middle"},
        {version5({value}), "line 3: a value before the first [key] line"},
        {version5({good, value, QStringLiteral("\"x\"=\"open")}), "line 5: quoted text without its closing quote"},
        {version5({good, value, QStringLiteral("\"x\"=\"a\\q\"")}), "line 5: unknown escape \\q"},
        {version5({good, value, QStringLiteral("\"x\"=\"a\" b")}), "line 5: more text after the closing quote"},
        {version5({good, value, QStringLiteral("\"x\"=dword:1234567890")}),
         "line 5: dword: needs one to eight hex digits"},
        {version5({good, value, QStringLiteral("\"x\"=dword:0x10")}), "line 5: dword: needs"},
        {version5({good, value, QStringLiteral("\"x\"=hex:00,zz")}), "line 5: \"zz\" is not a hex byte"},
        {version5({good, value, QStringLiteral("\"x\"=hex(2):41,00,\\"), QStringLiteral("  42")}),
         "line 5: a UTF-16 string with an odd number of bytes"},
        {version5({good, value, QStringLiteral("\"x\"=hex(x):00")}), "line 5: hex(N): needs a type number"},
        {version5({good, value, QStringLiteral("\"x\"=hex(0):00")}), "line 5: values of type hex(0)"},
        {version5({good, value, QStringLiteral("\"x\"=hex(4):01,00")}), "line 5: a hex(4) value must have 4 bytes"},
        {version5({good, value, QStringLiteral("\"x\"=text")}), "line 5: unknown kind of value data"},
        {version5({good, value, QStringLiteral("x=\"y\"")}), "line 5: a line that is neither"},
        {version5({good, value, QStringLiteral("\"x\" \"y\"")}), "line 5: \"=\" expected"},
        {version5({good, value, QStringLiteral("[HKEY_CURRENT_USER\\SOFTWARE")}), "line 5: a key line must end with"},
        {version5({good, value, QStringLiteral("[HKEY_CLASSES_ROOT\\.reg]")}),
         "line 5: \"HKEY_CLASSES_ROOT\\.reg\" is not"},
        {version5({good, value, QStringLiteral("[HKEY_CURRENT_USER\\A\\\\B]")}),
         "line 5: \"HKEY_CURRENT_USER\\A\\\\B\" is not"},
        {version5({good, value, QStringLiteral("[-HKEY_CURRENT_USER]")}), "line 5: a whole root cannot be deleted"},
        {version5({good, value}) + "\"x\"=\"\xC3\x28\"\r\n", "line 5: the text is not UTF-8"},
    };
    for (const auto& c : cases) {
        const QString failure = FailureOf([&] { ImportRegistryFile(c.file); });
        // Only the start of the message is compared, so an entry needs no more text than tells its
        // failure from the others.
        EXPECT_TRUE(failure.startsWith(QString::fromUtf8(c.failure))) << failure.toStdString();
        EXPECT_FALSE(Registry().keyExists(QStringLiteral("\\SOFTWARE\\Partial"))) << c.failure;
    }
}

TEST_F(RegistryFileTest, AFileThatCannotBeWrittenWhollyWritesNothing) {
    hives.makeMachineHiveUnwritable();
    // The key of the writable root comes first. An import that wrote root by root without undoing
    // would leave Partial behind when the machine hive fails.
    const QByteArray file = version5({
        QStringLiteral("[HKEY_CURRENT_USER\\SOFTWARE\\Partial]"),
        QStringLiteral("\"Phone\"=\"7900\""),
        QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Zelvano]"),
    });
    EXPECT_EQ(FailureOf([&] { ImportRegistryFile(file); }),
              QStringLiteral("cannot write the registry of HKEY_LOCAL_MACHINE"));
    EXPECT_FALSE(Registry().keyExists(QStringLiteral("\\SOFTWARE\\Partial")));
}

TEST_F(RegistryFileTest, FullKeyNamesTakeBothFormsOfTheRoots) {
    // The root must match as a whole word, so HKCUX is refused although it begins with HKCU. A
    // root alone means the path "\", a backslash at the end is dropped, and an empty component
    // makes the name invalid.
    const struct {
        const char* name;
        std::optional<RootKey> root;
        const char* path;
    } cases[] = {
        {"HKCU\\SOFTWARE\\Zelvano", RootKey::CurrentUser, "\\SOFTWARE\\Zelvano"},
        {"hkey_current_user\\Software\\", RootKey::CurrentUser, "\\Software"},
        {"HKLM", RootKey::LocalMachine, "\\"},
        {"HKEY_LOCAL_MACHINE\\Software", RootKey::LocalMachine, "\\Software"},
        {"HKCR\\.reg", std::nullopt, ""},
        {"HKCUX\\Software", std::nullopt, ""},
        {"HKCU\\A\\\\B", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto key = ParseFullKeyName(QString::fromLatin1(c.name));
        // This has to be fatal: past it, and past the skip below, both optionals are known to hold
        // a value and may be dereferenced.
        ASSERT_EQ(key.has_value(), c.root.has_value()) << c.name;
        if (!key) continue;
        EXPECT_EQ(key->root, *c.root) << c.name;
        EXPECT_EQ(key->path, QString::fromLatin1(c.path)) << c.name;
    }
}
