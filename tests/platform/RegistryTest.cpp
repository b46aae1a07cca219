/*
 * Exercises Registry end to end: keys are opened or created, values written and read back,
 * subtrees deleted, and both root hives compared. The tests share a fixture whose TempHives lives
 * as long as one test. An accessor must hold an open key before values can be written. Refusals
 * come in two forms: key operations return false, while bad reads and writes throw ZelvanoError,
 * whose exact text the tests compare through a small catching helper.
 */
#include "platform/Registry.h"
#include "platform/ZelvanoError.h"
#include "support/TempHives.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own TempHives.
class RegistryTest : public ::testing::Test {
protected:
    // Being a fixture member, it is constructed before the test body and destroyed after the
    // Registry objects local to that body.
    TempHives hives;
};

// Turns a throw into a comparable string. The marker returned when nothing is thrown differs from
// the expected messages, so a missing failure shows up as a mismatch; exceptions of other types
// pass through to GoogleTest.
QString failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ZelvanoError& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

}  // namespace

TEST_F(RegistryTest, CreatesKeysWithParentsAndKeepsTheirSpelling) {
    Registry reg;
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\SOFTWARE\\Zelvano")));
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Иван"), true));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Иван"));
    reg.closeKey();
    // Opened in another case and without permission to create, so success proves that the lookup
    // ignores case. The path read back below still has the spelling given at creation.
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
    // Five writes leave four names, because "PHONE" matched the existing "Phone" instead of adding
    // a value.
    EXPECT_EQ(reg.getValueNames(), (QStringList{"Phone", "Operator", "LogFile", "Path"}));
    EXPECT_EQ(reg.readString(QStringLiteral("phone")), QStringLiteral("7"));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Operator")), 7);
    EXPECT_TRUE(reg.readBool(QStringLiteral("LogFile")));
    EXPECT_EQ(reg.readString(QStringLiteral("Path")), QStringLiteral("%HOME%"));
    EXPECT_EQ(reg.getDataType(QStringLiteral("Path")), RegType::ExpandString);
    reg.writeInteger(QStringLiteral("Negative"), -5);
    EXPECT_EQ(reg.readInteger(QStringLiteral("Negative")), -5);
}

TEST_F(RegistryTest, ReadFailuresNameTheValue) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
    reg.writeString(QStringLiteral("ProxyPort"), QStringLiteral("80"));
    reg.writeInteger(QStringLiteral("UseProxy"), 1);
    // A missing string reads as empty without a failure, whereas a missing integer, checked next,
    // throws. QString equality treats null and empty alike, so this does not tell the two apart.
    EXPECT_EQ(reg.readString(QStringLiteral("Missing")), QString());
    EXPECT_EQ(failureOf([&] { reg.readInteger(QStringLiteral("Operator")); }),
              QStringLiteral("Invalid data type for 'Operator'"));
    EXPECT_EQ(failureOf([&] { reg.readInteger(QStringLiteral("ProxyPort")); }),
              QStringLiteral("Invalid data type for 'ProxyPort'"));
    EXPECT_EQ(failureOf([&] { reg.readString(QStringLiteral("UseProxy")); }),
              QStringLiteral("Invalid data type for 'UseProxy'"));
}

TEST_F(RegistryTest, WritesWithoutAnOpenKeyFail) {
    Registry reg;
    EXPECT_EQ(failureOf([&] { reg.writeString(QStringLiteral("X"), QStringLiteral("1")); }),
              QStringLiteral("Failed to set data for 'X'"));
    // The second way to have no usable key: it was opened successfully and then deleted through
    // the same accessor.
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\K"), true));
    ASSERT_TRUE(reg.deleteKey(QStringLiteral("\\K")));
    EXPECT_EQ(failureOf([&] { reg.writeInteger(QStringLiteral("Y"), 1); }),
              QStringLiteral("Failed to set data for 'Y'"));
}

TEST_F(RegistryTest, DeletesAWholeSubtree) {
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\A\\B\\C"), true));
    reg.writeString(QStringLiteral("v"), QStringLiteral("x"));
    reg.closeKey();
    EXPECT_TRUE(reg.deleteKey(QStringLiteral("\\a\\b")));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\A\\B\\C")));
    // Deleting B takes C with it but leaves the parent A in place.
    EXPECT_TRUE(reg.keyExists(QStringLiteral("\\A")));
    EXPECT_FALSE(reg.deleteKey(QStringLiteral("\\A\\B")));
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\A\\B\\C"), true));  // recreated empty
    EXPECT_TRUE(reg.getValueNames().isEmpty());
}

TEST_F(RegistryTest, RefusesPathsThatAreNoKeyNames) {
    Registry reg;
    // Unescaped, the path is \A\\B, with an empty name between the two backslashes.
    EXPECT_FALSE(reg.openKey(QStringLiteral("\\A\\\\B"), true));
    // The leading backslash is a separator and does not count toward the name: 256 characters are
    // refused, and 255 are accepted on the next line.
    EXPECT_FALSE(reg.openKey(QStringLiteral("\\") + QString(256, QLatin1Char('x')), true));
    EXPECT_TRUE(reg.openKey(QStringLiteral("\\") + QString(255, QLatin1Char('x')), true));
}

TEST_F(RegistryTest, TheRootsAreSeparateHives) {
    Registry user;
    ASSERT_TRUE(user.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
    Registry machine(RootKey::LocalMachine);
    EXPECT_FALSE(machine.keyExists(QStringLiteral("\\SOFTWARE\\Zelvano")));
    // No key is open yet, so the path without a leading backslash starts at the root; the next
    // line finds the same key through the absolute form.
    EXPECT_TRUE(machine.openKey(QStringLiteral("Software\\Microsoft"), true));
    EXPECT_TRUE(machine.keyExistsWithFullAccess(QStringLiteral("\\Software\\Microsoft")));
}

TEST_F(RegistryTest, AMachineHiveThatCannotBeCreatedRefusesWrites) {
    hives.makeMachineHiveUnwritable();
    Registry machine(RootKey::LocalMachine);
    EXPECT_FALSE(machine.openKey(QStringLiteral("Software\\X"), true));
    EXPECT_FALSE(machine.keyExistsWithFullAccess(QStringLiteral("Software\\X")));
    // The failed openKey left no key open, so this write fails with the ordinary message naming
    // the value.
    EXPECT_EQ(failureOf([&] { machine.writeString(QStringLiteral("ButtonText"), QStringLiteral("z")); }),
              QStringLiteral("Failed to set data for 'ButtonText'"));
}
