// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/ProductSettings.h"
#include "platform/ZelvanoError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks how product settings (operator hosts, a contact number and addresses) are read from
// Zelvano.ini in an install directory over built-in defaults. The tests on the file share a
// fixture: write() puts given bytes in a temporary directory, and ProductSettings::Load is then
// pointed at that directory, not at the file. Accepted files are compared field by field. Refused
// ones go through failureOf(), which turns the thrown error into its message, so that a test can
// look for the key or line and the directory in it.
class ProductSettingsFileTest : public testing::Test {
protected:
    // Truncating lets a loop write one case over the last. Without the Text flag the bytes reach
    // the disk as given, so line ends, a lone \r and a byte order mark are what the loader sees. A
    // failed ASSERT leaves only this method; the test itself runs on, already marked as failed.
    void write(const QByteArray& content) {
        QFile file(dir.path() + QStringLiteral("/Zelvano.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed, and its bytes flushed, by QFile's destructor on return, before the
        // caller loads it.
        file.write(content);
    }
    // A load that succeeds gives an empty string, which contains no key name, so a refusal that
    // did not happen fails the caller's check.
    QString failureOf(const QByteArray& content) {
        write(content);
        try {
            ProductSettings::Load(dir.path());
            return {};
        } catch (const ZelvanoError& e) {
            return e.message();
        }
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's file.
    QTemporaryDir dir;
};

}  // namespace

TEST(ProductSettings, DefaultsAreBareHostsAndAnElevenDigitNumber) {
    const ProductSettings d = ProductSettings::Defaults();
    // The list is written by hand: a host added to ProductSettings is checked only once it is
    // named here too.
    for (const QString& host : {d.MtsSpbHost, d.MtsMoscowHost, d.MtsTverHost, d.MtsNskHost, d.MegafonNwHost,
                                d.MegafonMskHost, d.BeelineHost, d.KyivstarHost}) {
        EXPECT_FALSE(host.isEmpty());
        EXPECT_FALSE(host.contains(QLatin1Char(':')) || host.contains(QLatin1Char('/')) ||
                     host.contains(QLatin1Char(' ')));
    }
    EXPECT_EQ(d.DevelopersNumber.size(), 11);
    EXPECT_FALSE(d.ContactEmail.isEmpty());
    EXPECT_FALSE(d.HomePage.isEmpty());
}

TEST_F(ProductSettingsFileTest, WithoutAFileOrAnInstallDirectoryTheDefaultsHold) {
    const ProductSettings d = ProductSettings::Defaults();
    // Nothing has been written, so the directory exists but holds no file.
    EXPECT_EQ(ProductSettings::Load(dir.path()).MtsSpbHost, d.MtsSpbHost);
    EXPECT_EQ(ProductSettings::Load(QString()).KyivstarHost, d.KyivstarHost);
}

// The file varies its spelling on purpose: a comment line, section and key in lower case, spaces
// around a value, quotes that must come off. Each value is different, so a key stored in the wrong
// field shows. HomePage keeps its colon and slashes, which a host may not have.
TEST_F(ProductSettingsFileTest, TheProductSectionOverridesEachKey) {
    write(
        "; product file\r\n"
        "[product]\r\n"
        "MtsSpbHost = spb.test \r\n"
        "mtsmoscowhost=msk.test\r\n"
        "MtsTverHost=tver.test\r\n"
        "MtsNskHost=nsk.test\r\n"
        "MegafonNwHost=\"nw.test\"\r\n"
        "MegafonMskHost=mf.test\r\n"
        "BeelineHost=127.0.0.1\r\n"
        "KyivstarHost=ks.test\r\n"
        "DevelopersNumber=79001112233\r\n"
        "ContactEmail=mail@zelvano.test\r\n"
        "HomePage=http://zelvano.test/\r\n");
    const ProductSettings s = ProductSettings::Load(dir.path());
    EXPECT_EQ(s.MtsSpbHost, QStringLiteral("spb.test"));
    EXPECT_EQ(s.MtsMoscowHost, QStringLiteral("msk.test"));
    EXPECT_EQ(s.MtsTverHost, QStringLiteral("tver.test"));
    EXPECT_EQ(s.MtsNskHost, QStringLiteral("nsk.test"));
    EXPECT_EQ(s.MegafonNwHost, QStringLiteral("nw.test"));
    EXPECT_EQ(s.MegafonMskHost, QStringLiteral("mf.test"));
    EXPECT_EQ(s.BeelineHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.KyivstarHost, QStringLiteral("ks.test"));
    EXPECT_EQ(s.DevelopersNumber, QStringLiteral("79001112233"));
    EXPECT_EQ(s.ContactEmail, QStringLiteral("mail@zelvano.test"));
    EXPECT_EQ(s.HomePage, QStringLiteral("http://zelvano.test/"));
}

TEST_F(ProductSettingsFileTest, KeysNotInTheFileKeepTheirDefaults) {
    // Bare \n line ends must be taken as well as \r\n.
    write("[Product]\nBeelineHost=b.test\n");
    const ProductSettings s = ProductSettings::Load(dir.path());
    EXPECT_EQ(s.BeelineHost, QStringLiteral("b.test"));
    EXPECT_EQ(s.MtsSpbHost, ProductSettings::Defaults().MtsSpbHost);
}

// Saved by an editor that puts a byte order mark first, the file is UTF-8 and its
// first line is still the section.
TEST_F(ProductSettingsFileTest, AByteOrderMarkMakesTheFileUtf8) {
    // The name before the @ is four Cyrillic letters in eight bytes; read one byte to a character,
    // it would come out as eight characters and fail the comparison below.
    write(
        "\xEF\xBB\xBF[Product]\r\nBeelineHost=b.test\r\nContactEmail=\xD0\xBF\xD0\xB8\xD1\x88\xD0\xB8@zelvano."
        "test\r\n");
    const ProductSettings s = ProductSettings::Load(dir.path());
    EXPECT_EQ(s.BeelineHost, QStringLiteral("b.test"));
    EXPECT_EQ(s.ContactEmail, QStringLiteral("пиши@zelvano.test"));
}

// Nothing in the file is skipped: what the program does not know is refused, naming
// the line, so that a misspelt key never leaves a message going to a built-in host.
TEST_F(ProductSettingsFileTest, RefusesWhatItDoesNotKnowNamingTheLineAndFile) {
    // A known key is refused too when it stands before any section, and a valid start does not
    // excuse an unknown section after it.
    const struct {
        QByteArray content;
        const char* names;
    } cases[] = {
        {"[Product]\r\nMtsSpbHots=spb.test\r\n", "MtsSpbHots"},
        {"[Product]\r\nBeelineHost=b.test\r\n[Products]\r\n", "[Products]"},
        {"[Other]\r\nMtsSpbHost=spb.test\r\n", "[Other]"},
        {"MtsSpbHost=spb.test\r\n[Product]\r\n", "MtsSpbHost=spb.test"},
        {"[Product]\r\nMtsSpbHost spb.test\r\n", "MtsSpbHost spb.test"},
        {"\xEF\xBB\xBF[Product]\r\nUnknown=1\r\n", "Unknown"},
    };
    for (const auto& c : cases) {
        const QString failure = failureOf(c.content);
        EXPECT_TRUE(failure.contains(QString::fromLatin1(c.names))) << c.names << ": " << failure.toStdString();
        EXPECT_TRUE(failure.contains(dir.path())) << failure.toStdString();
    }
}

TEST_F(ProductSettingsFileTest, RefusesAHostThatCouldChangeTheRequestNamingKeyAndFile) {
    // The lone \r must not end the line: if it did, gw.test would pass as a host and the rest
    // would be a line of its own. An empty value, bare or quoted, is refused and does not fall
    // back to the default.
    const QByteArray refused[] = {
        "KyivstarHost=gw.test\rX-Injected: 1",
        "KyivstarHost=gw.test/path",
        "KyivstarHost=gw.test:8080",
        "KyivstarHost=gw test",
        "KyivstarHost=gw\ttest",
        "KyivstarHost=",
        "KyivstarHost=\"\"",
        "KyivstarHost=evil.test#gw.test",
        "KyivstarHost=evil.test?gw.test",
        "KyivstarHost=user@evil.test",
        "KyivstarHost=gw_test",
        "KyivstarHost=\xE3\xE2.test",  // Cyrillic letters in Windows-1251
    };
    for (const QByteArray& line : refused) {
        const QString failure = failureOf("[Product]\r\n" + line + "\r\n");
        EXPECT_TRUE(failure.contains(QStringLiteral("KyivstarHost"))) << line.constData() << failure.toStdString();
        EXPECT_TRUE(failure.contains(dir.path())) << failure.toStdString();
    }
}

TEST_F(ProductSettingsFileTest, RefusesADevelopersNumberThatIsNotElevenDigits) {
    // Ten digits, twelve digits, then two values of eleven characters with only ten digits among
    // them, so counting characters is not enough; the last is empty.
    for (const char* value : {"7900111223", "790011122334", "7900111223x", "+7900111223", ""}) {
        const QString failure = failureOf(QByteArray("[Product]\nDevelopersNumber=") + value + "\n");
        EXPECT_TRUE(failure.contains(QStringLiteral("DevelopersNumber"))) << value << failure.toStdString();
    }
}

// A path that exists but cannot be read must not be treated like an absent file, which quietly
// gives the defaults.
TEST_F(ProductSettingsFileTest, SaysWhenTheFileCannotBeRead) {
    QDir().mkpath(dir.path() + QStringLiteral("/Zelvano.ini"));  // a folder where the file should be
    try {
        ProductSettings::Load(dir.path());
        // Reached only if Load returned normally; without it a silent load would pass the test.
        FAIL() << "read a folder";
    } catch (const ZelvanoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Zelvano.ini"))) << e.what();
    }
}
