// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/PhoneNumberLibrary.h"
#include "platform/ZelvanoError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks how the telephone-number module, a shared library, is found in a list of folders and
// loaded. LoadPhoneNumberModule returns the module's table of functions or throws a ZelvanoError,
// whose message loadFailure turns into plain text for the tests. The order of the folders matters,
// since the first one holding the module file decides the result.
const QString kModuleDir = QStringLiteral(ZELVANO_TEST_MODULE_DIR);
const QString kOtherVersionDir = QStringLiteral(ZELVANO_TEST_OTHER_VERSION_DIR);
const QString kModuleFile = QStringLiteral("/libzelvano-phonenumbers.so");

// An empty result means the module loaded, so the tests that look for words in the message fail in
// that case too.
QString loadFailure(const QStringList& dirs) {
    try {
        LoadPhoneNumberModule(dirs);
    } catch (const ZelvanoError& e) {
        return e.message();
    }
    return QString();
}

}  // namespace

TEST(PhoneNumberLibrary, TheFirstFolderHoldingTheModuleIsUsed) {
    const QTemporaryDir empty;
    // The empty folder is passed over, and the other-version module after the good one does no
    // harm because the search has already ended.
    const ZelvanoPhoneNumbers& table = LoadPhoneNumberModule({empty.path(), kModuleDir, kOtherVersionDir});
    EXPECT_EQ(table.version, kPhoneNumberModuleVersion);
    EXPECT_EQ(table.countryCodeForRegion("UA"), 380);
    ZelvanoParsedNumber number{};
    table.parse("8 916 123-45-67", "RU", &number);
    EXPECT_EQ(number.status, kNumberValid);
    EXPECT_STREQ(number.international, "+79161234567");
    EXPECT_STREQ(number.national, "9161234567");
}

TEST(PhoneNumberLibrary, AMissingModuleIsAnErrorNamingEveryFileLookedFor) {
    const QTemporaryDir first;
    const QTemporaryDir second;
    const QString failure = loadFailure({first.path(), second.path()});
    EXPECT_TRUE(failure.contains(QStringLiteral("модуль телефонных номеров не установлен"))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(first.path() + kModuleFile)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(second.path() + kModuleFile)) << failure.toStdString();
}

TEST(PhoneNumberLibrary, AModuleOfAnotherVersionIsRefusedBeforeItIsCalled) {
    // The good module in the second folder does not rescue the load: a module of the wrong version
    // ends the search with an error.
    const QString failure = loadFailure({kOtherVersionDir, kModuleDir});
    EXPECT_TRUE(failure.contains(QStringLiteral("другой версии"))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(kOtherVersionDir + kModuleFile)) << failure.toStdString();
}

TEST(PhoneNumberLibrary, AFileThatIsNoLibraryIsAnErrorNamingIt) {
    const QTemporaryDir dir;
    QFile file(dir.path() + kModuleFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared object");
    // Closing flushes the text to disk before the loader opens the file.
    file.close();
    const QString failure = loadFailure({dir.path()});
    EXPECT_TRUE(failure.contains(QStringLiteral("не загружается"))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(file.fileName())) << failure.toStdString();
}
