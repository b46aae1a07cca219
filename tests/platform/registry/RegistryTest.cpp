// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "support/FailureOf.h"
#include "support/TempHives.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Pins down how the Registry accessor opens, reads, writes and deletes keys and values, and how
// RegistryTransaction groups such writes. Tests work on temporary hives owned by the fixture, so
// what one accessor writes can be checked through another or after closing the key. Value
// operations need a key opened first, for writing if they change something, and paths with a
// leading backslash start at the root while others may be relative to the open key. Two styles of
// failure are kept apart: opening and deleting answer false, whereas a refused write or a read of
// the wrong type throws with the value's name.
class RegistryTest : public ::testing::Test {
protected:
    TempHives hives;
};

}  // namespace

TEST_F(RegistryTest, CreatesKeysWithParentsAndKeepsTheirSpelling) {
    Registry reg;
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\SOFTWARE\\Zelvano")));
    // With true as the second argument the missing parents are created too, three levels above the
    // last name here.
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Иван"), true));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Иван"));
    reg.closeKey();
    // Opening with other case must find the same key and still report the spelling it was created
    // with, not the one used in this call.
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\software\\ZELVANO\\addressbook"), false));
    EXPECT_EQ(reg.getKeyNames(), QStringList{QStringLiteral("Иван")});
    EXPECT_TRUE(reg.keyExists(QStringLiteral("иВАН")));  // relative to the open key, case ignored
    EXPECT_EQ(reg.currentPath(), QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook"));
}

TEST_F(RegistryTest, ValuesKeepTypeAndFirstWriteOrder) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
    reg.writeString(QStringLiteral("Phone"), QStringLiteral("70001234567"));
    reg.writeInteger(QStringLiteral("Operator"), 7);
    reg.writeBool(QStringLiteral("LogFile"), true);
    reg.writeString(QStringLiteral("PHONE"), QStringLiteral("7"));  // rewrites, keeps its place and name
    reg.writeExpandString(QStringLiteral("Path"), QStringLiteral("%HOME%"));
    // PHONE appears neither as a fifth entry nor as a new spelling: it matched Phone, whose data
    // alone changed.
    EXPECT_EQ(reg.getValueNames(), (QStringList{"Phone", "Operator", "LogFile", "Path"}));
    EXPECT_EQ(reg.readString(QStringLiteral("phone")), QStringLiteral("7"));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Operator")), 7);
    EXPECT_TRUE(reg.readBool(QStringLiteral("LogFile")));
    EXPECT_EQ(reg.readString(QStringLiteral("Path")), QStringLiteral("%HOME%"));
    EXPECT_EQ(reg.getDataType(QStringLiteral("Path")), RegType::ExpandString);
    // As a DWord, -5 is the bit pattern FFFFFFFB; reading must restore the sign.
    reg.writeInteger(QStringLiteral("Negative"), -5);
    EXPECT_EQ(reg.readInteger(QStringLiteral("Negative")), -5);
    // Ignoring case has to cover Cyrillic as well, which a comparison folding only ASCII letters
    // would fail.
    reg.writeString(QStringLiteral("Телефон"), QStringLiteral("1"));
    EXPECT_EQ(reg.readString(QStringLiteral("тЕЛЕФОН")), QStringLiteral("1"));
}

TEST_F(RegistryTest, AnyNonZeroIntegerReadsAsTrue) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
    const struct {
        std::int32_t stored;
        bool read;
    } cases[] = {{0, false}, {1, true}, {5, true}, {-1, true}};
    for (const auto& c : cases) {
        reg.writeInteger(QStringLiteral("Flag"), c.stored);
        EXPECT_EQ(reg.readBool(QStringLiteral("Flag")), c.read) << c.stored;
    }
    // The loop leaves -1 in Flag, so reading exactly 1 afterwards shows that writeBool stored its
    // own number rather than keeping a value that already counted as true.
    reg.writeBool(QStringLiteral("Flag"), true);
    EXPECT_EQ(reg.getDataType(QStringLiteral("Flag")), RegType::DWord);
    EXPECT_EQ(reg.readInteger(QStringLiteral("Flag")), 1);
}

TEST_F(RegistryTest, ADeletedValueComesBackAtTheEnd) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\K"), true));
    for (const char* name : {"A", "B", "C"}) reg.writeString(QString::fromLatin1(name), QString());
    // The first call finds A through "a"; the second returns false because nothing is left to
    // delete.
    EXPECT_TRUE(reg.deleteValue(QStringLiteral("a")));
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("A")));
    // Deleting gives up the place in the order, unlike rewriting an existing value: A, B, C
    // becomes B, C and then B, C, A.
    reg.writeString(QStringLiteral("A"), QString());
    EXPECT_EQ(reg.getValueNames(), (QStringList{"B", "C", "A"}));
}

TEST_F(RegistryTest, ReadFailuresNameTheValue) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
    reg.writeString(QStringLiteral("ProxyPort"), QStringLiteral("80"));
    reg.writeInteger(QStringLiteral("UseProxy"), 1);
    // A missing string reads as empty, but a missing integer fails just as one of the wrong type
    // does, so callers must expect readInteger to throw on an absent value.
    EXPECT_EQ(reg.readString(QStringLiteral("Missing")), QString());
    EXPECT_EQ(FailureOf([&] { reg.readInteger(QStringLiteral("Operator")); }),
              QStringLiteral("Invalid data type for 'Operator'"));
    // The text "80" is not converted to a number; the stored type decides.
    EXPECT_EQ(FailureOf([&] { reg.readInteger(QStringLiteral("ProxyPort")); }),
              QStringLiteral("Invalid data type for 'ProxyPort'"));
    EXPECT_EQ(FailureOf([&] { reg.readString(QStringLiteral("UseProxy")); }),
              QStringLiteral("Invalid data type for 'UseProxy'"));
}

TEST_F(RegistryTest, WritesWithoutAnOpenKeyFail) {
    Registry reg;
    EXPECT_EQ(FailureOf([&] { reg.writeString(QStringLiteral("X"), QStringLiteral("1")); }),
              QStringLiteral("Failed to set data for 'X'"));
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\K"), true));
    // The accessor deletes the very key it has open. The write after it must fail and not bring
    // the key back.
    ASSERT_TRUE(reg.deleteKey(QStringLiteral("\\K")));
    EXPECT_EQ(FailureOf([&] { reg.writeInteger(QStringLiteral("Y"), 1); }),
              QStringLiteral("Failed to set data for 'Y'"));
}

TEST_F(RegistryTest, AKeyOpenedForReadingRefusesWrites) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\K"), true));
    reg.writeString(QStringLiteral("V"), QStringLiteral("x"));
    reg.closeKey();
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\K")));
    EXPECT_EQ(reg.readString(QStringLiteral("V")), QStringLiteral("x"));
    EXPECT_EQ(FailureOf([&] { reg.writeString(QStringLiteral("V"), QStringLiteral("y")); }),
              QStringLiteral("Failed to set data for 'V'"));
    // Deleting reports the refusal by its result, while writing throws. The last read shows that
    // neither attempt changed the value.
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("V")));
    EXPECT_EQ(reg.readString(QStringLiteral("V")), QStringLiteral("x"));
}

// An accessor still holding a key that was deleted meanwhile must not write into a
// key made after it, even one that the database would give the same row.
TEST_F(RegistryTest, WritesThroughADeletedKeyFailAndReachNoOtherKey) {
    Registry holder;
    ASSERT_TRUE(holder.openKey(QStringLiteral("\\Doomed"), true));
    Registry other;
    ASSERT_TRUE(other.deleteKey(QStringLiteral("\\Doomed")));
    // Creating a key directly after the deletion gives the database its best chance to reuse the
    // freed row, which is the situation holder must survive.
    ASSERT_TRUE(other.openKey(QStringLiteral("\\Newcomer"), true));
    EXPECT_EQ(FailureOf([&] { holder.writeString(QStringLiteral("Phone"), QStringLiteral("7")); }),
              QStringLiteral("Failed to set data for 'Phone'"));
    EXPECT_TRUE(other.getValueNames().isEmpty());
    EXPECT_FALSE(holder.keyExists(QStringLiteral("Sub")));  // relative to a key that is gone
}

TEST_F(RegistryTest, DeletesAWholeSubtree) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\A\\B\\C"), true));
    reg.writeString(QStringLiteral("v"), QStringLiteral("x"));
    reg.closeKey();
    // Only the named key and what lies below it go; the parent \A stays.
    EXPECT_TRUE(reg.deleteKey(QStringLiteral("\\a\\b")));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\A\\B\\C")));
    EXPECT_TRUE(reg.keyExists(QStringLiteral("\\A")));
    EXPECT_FALSE(reg.deleteKey(QStringLiteral("\\A\\B")));
    // Creating the same path again would bring "v" back into view if the deletion had left the
    // values of the subkeys behind.
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\A\\B\\C"), true));  // recreated empty
    EXPECT_TRUE(reg.getValueNames().isEmpty());
}

TEST_F(RegistryTest, RefusesPathsThatAreNoKeyNames) {
    Registry reg;
    EXPECT_FALSE(reg.openKey(QStringLiteral("\\A\\\\B"), true));
    // The limit is 255 characters for one name, not counting the backslash: 256 is refused and 255
    // on the next line is accepted.
    EXPECT_FALSE(reg.openKey(QStringLiteral("\\") + QString(256, QLatin1Char('x')), true));
    EXPECT_TRUE(reg.openKey(QStringLiteral("\\") + QString(255, QLatin1Char('x')), true));
}

TEST_F(RegistryTest, TheRootsAreSeparateHives) {
    Registry user;
    ASSERT_TRUE(user.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
    Registry machine(RootKey::LocalMachine);
    EXPECT_FALSE(machine.keyExists(QStringLiteral("\\SOFTWARE\\Zelvano")));
    // No key is open yet, so the path without a leading backslash is taken from the root, and the
    // next line finds it under its absolute form.
    EXPECT_TRUE(machine.openKey(QStringLiteral("Software\\Microsoft"), true));
    EXPECT_TRUE(machine.keyExistsWithFullAccess(QStringLiteral("\\Software\\Microsoft")));
}

TEST_F(RegistryTest, AMachineHiveThatCannotBeCreatedRefusesWrites) {
    // This comes before the accessor is made, so that the accessor meets the unwritable hive from
    // the start.
    hives.makeMachineHiveUnwritable();
    Registry machine(RootKey::LocalMachine);
    EXPECT_FALSE(machine.openKey(QStringLiteral("Software\\X"), true));
    EXPECT_FALSE(machine.keyExistsWithFullAccess(QStringLiteral("Software\\X")));
    // The failed open left no current key, and the write fails with the same message as one made
    // before opening any key.
    EXPECT_EQ(FailureOf([&] { machine.writeString(QStringLiteral("ButtonText"), QStringLiteral("z")); }),
              QStringLiteral("Failed to set data for 'ButtonText'"));
}

TEST_F(RegistryTest, ReadsChosenValuesOfEverySubkeyAtOnce) {
    Registry reg;
    // The key b is created before A, yet the result below lists A first: subkeys come by name, not
    // by creation.
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Book\\b"), true));
    reg.writeInteger(QStringLiteral("Operator"), 2);
    reg.writeString(QStringLiteral("Phone"), QStringLiteral("7911"));
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Book\\A"), true));
    reg.writeString(QStringLiteral("PHONE"), QStringLiteral("7900"));
    reg.writeString(QStringLiteral("Other"), QStringLiteral("-"));
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Book"), false));

    // Each entry of values answers the requested name at the same index, here 0 for Phone and 1
    // for Operator. A value the subkey lacks keeps its slot and says so through exists(); PHONE
    // matches Phone, and Other, not asked for, is left out.
    const QList<RegSubKeyValues> keys = reg.readSubKeyValues({QStringLiteral("Phone"), QStringLiteral("Operator")});
    // The size check is fatal because the indexing below would be out of range on a shorter list.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].name, QStringLiteral("A"));
    EXPECT_EQ(keys[0].values[0].type, RegType::String);
    EXPECT_EQ(keys[0].values[0].text, QStringLiteral("7900"));
    EXPECT_FALSE(keys[0].values[1].exists());
    EXPECT_EQ(keys[1].name, QStringLiteral("b"));
    EXPECT_EQ(keys[1].values[0].text, QStringLiteral("7911"));
    EXPECT_EQ(keys[1].values[1].type, RegType::DWord);
    EXPECT_EQ(keys[1].values[1].number, 2u);
}

TEST_F(RegistryTest, ValuesOfOtherTypesKeepTheirBytes) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\K"), true));
    // The size is stated since the data begins with a zero byte, where a C string would end.
    const QByteArray bytes("\x00\x01\xFF", 3);
    reg.writeValue({QStringLiteral("Blob"), RegType::Binary, {}, 0, bytes});
    reg.writeValue({QStringLiteral("Big"), RegType::QWord, {}, 0, QByteArray(8, '\x7F')});
    // A lookup in other case returns the stored name, and the bytes arrive unconverted.
    const RegValue blob = reg.readValue(QStringLiteral("blob"));
    EXPECT_EQ(blob.name, QStringLiteral("Blob"));
    EXPECT_EQ(blob.type, RegType::Binary);
    EXPECT_EQ(blob.bytes, bytes);
    EXPECT_EQ(reg.getDataType(QStringLiteral("Big")), RegType::QWord);
    EXPECT_EQ(FailureOf([&] { reg.readString(QStringLiteral("Blob")); }),
              QStringLiteral("Invalid data type for 'Blob'"));
}

TEST_F(RegistryTest, ATransactionWritesAllOrNothing) {
    {
        // Declared before the accessor, the transaction is destroyed after it. Leaving the block
        // without commit undoes the writes made through that separate object, for the transaction
        // covers the root and not a single Registry.
        RegistryTransaction transaction(RootKey::CurrentUser);
        ASSERT_TRUE(transaction.active());
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\Rolled\\Back"), true));
        reg.writeString(QStringLiteral("V"), QStringLiteral("x"));
    }
    // The parent \Rolled was created inside the transaction as well, so it must vanish along with
    // its subkey and value.
    EXPECT_FALSE(Registry().keyExists(QStringLiteral("\\Rolled")));
    {
        RegistryTransaction transaction(RootKey::CurrentUser);
        Registry reg;
        ASSERT_TRUE(reg.openKey(QStringLiteral("\\Kept"), true));
        reg.writeString(QStringLiteral("V"), QStringLiteral("x"));
        EXPECT_TRUE(transaction.commit());
    }
    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Kept")));
    EXPECT_EQ(reg.readString(QStringLiteral("V")), QStringLiteral("x"));
}

TEST_F(RegistryTest, AFileThatIsNoHiveIsNeitherReadNorOverwritten) {
    const QString path = Registry::hivePath(RootKey::LocalMachine);
    QDir().mkpath(hives.machineDir());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are somebody's notes, not a database\n");
    // Closing flushes the text to disk before the accessor looks at the file.
    file.close();

    Registry machine(RootKey::LocalMachine);
    // Permission to create does not extend to replacing: a file already at the hive's path that is
    // no database makes opening fail, for writing and for reading.
    EXPECT_FALSE(machine.openKey(QStringLiteral("\\Software"), true));
    EXPECT_FALSE(machine.openKeyReadOnly(QStringLiteral("\\")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("these are somebody's notes, not a database\n"));
}
