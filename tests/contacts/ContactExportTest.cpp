// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "contacts/ContactExport.h"
#include "contacts/CsvWriter.h"
#include "contacts/VCardWriter.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "support/TempHives.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Checks the vCard and CSV writers byte for byte, first on single values, lines and records, then
// on a whole address book exported in both formats. The writer tests need no fixture and run
// straight from tables of cases. The export tests use this class, which sets a Russian default
// locale and holds the hives for one test. They fill the registry through putGroup and putEntry
// first and then call ExportAddressBook, which takes only the format and reads the entries from
// there.
class ContactExportTest : public ::testing::Test {
protected:
    ContactExportTest() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // The default locale belongs to the whole process, so without this reset later tests in the
    // same binary would run under the Russian one.
    ~ContactExportTest() override { QLocale::setDefault(QLocale::system()); }

    static void putGroup(int kind, const QString& caption) {
        Registry reg;
        // A failed ASSERT_TRUE returns from this helper only: the test is marked failed, but its
        // body goes on to the next call.
        ASSERT_TRUE(reg.openKey(kSettingsKey + QStringLiteral("\\Groups"), true));
        reg.writeString(QString::number(kind), caption);
    }

    // An entry with a Phone string and, when code is not negative, an Operator; with
    // a Groups string when groups is not empty.
    static void putEntry(const QString& name, const QString& phone, int code, const QString& groups = {}) {
        Registry reg;
        ASSERT_TRUE(reg.openKey(AddressBookEntryKey(name), true));
        reg.writeString(kPhoneValue, phone);
        // Zero is still written as a code; only a negative one leaves the value absent, which the
        // export shows as no operator at all.
        if (code >= 0) reg.writeInteger(kOperatorValue, code);
        if (!groups.isEmpty()) reg.writeString(kGroupsValue, groups);
    }

    TempHives hives;
};

}  // namespace

TEST(VCardWriter, TextValuesEscapeWhatAReaderWouldSplitAt) {
    // Backslash, comma and semicolon each gain a backslash, and CR LF, LF or CR alone becomes a
    // single \n escape, so the CR LF pair must not give two.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"Иван Петров", "Иван Петров"},
        {"Петров, Иван; мл.", "Петров\\, Иван\\; мл."},
        {"C:\\дом", "C:\\\\дом"},
        {"две\r\nстроки\nи\rещё", "две\\nстроки\\nи\\nещё"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VCardText(QString::fromUtf8(c.text)).toStdString(), std::string(c.escaped)) << c.text;
}

TEST(VCardWriter, LongLinesFoldAt75OctetsBetweenCharacters) {
    // The limit of 75 leaves out the line end but counts the blank that opens a continuation,
    // which leaves 74 octets there. "FN:" and 72 letters make 75 and stay whole, 73 fold; 72 + 74
    // fill two lines and one more starts a third. With "FN:a" the first line stops at 74 octets,
    // as 4 + 35 * 2, because another Ж would be cut in half.
    const struct {
        QString line;
        int physicalLines;
    } cases[] = {
        {QStringLiteral("FN:") + QString(72, QLatin1Char('a')), 1},
        {QStringLiteral("FN:") + QString(73, QLatin1Char('a')), 2},
        {QStringLiteral("FN:") + QString(72 + 74, QLatin1Char('a')), 2},
        {QStringLiteral("FN:") + QString(72 + 75, QLatin1Char('a')), 3},
        {QStringLiteral("FN:") + QStringLiteral("Ж").repeated(100), 3},  // two octets each: 203
        {QStringLiteral("FN:a") + QStringLiteral("Ж").repeated(100), 3},
        {QStringLiteral("FN:") + QStringLiteral("😀").repeated(40), 3},  // four octets each: 163
        {QStringLiteral("FN:ab") + QStringLiteral("😀").repeated(40), 3},
    };
    for (const auto& c : cases) {
        QByteArray out;
        AppendVCardLine(out, c.line);
        ASSERT_TRUE(out.endsWith("\r\n"));
        // The final CR LF is chopped first, so the split yields no empty last piece and every
        // piece but the last still ends in its CR.
        const QList<QByteArray> lines = out.chopped(2).split('\n');
        EXPECT_EQ(lines.size(), c.physicalLines) << c.line.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = i + 1 < lines.size() ? lines[i].chopped(1) : lines[i];  // without its CR
            EXPECT_LE(line.size(), 75) << c.line.toStdString();
            if (i > 0) EXPECT_TRUE(line.startsWith(' '));
            // Each physical line is whole UTF-8 on its own.
            EXPECT_EQ(QString::fromUtf8(line).toUtf8(), line) << c.line.toStdString() << " line " << i;
            EXPECT_FALSE(QString::fromUtf8(line).contains(QChar::ReplacementCharacter)) << c.line.toStdString();
        }
        // Removing each CR LF and blank must give the line back exactly, so folding may neither
        // lose nor add a character.
        EXPECT_EQ(QString::fromUtf8(out.chopped(2).replace("\r\n ", "")), c.line);
    }
}

TEST(CsvWriter, FieldsAreQuotedOnlyWhereTheyMustBe) {
    // A comma, a quote, a CR or an LF forces quotes, and inner quotes are doubled; a semicolon
    // does not, since the separator is a comma. Empty fields stay bare, so a record that ends in
    // one ends in a comma.
    const struct {
        QStringList fields;
        const char* record;
    } cases[] = {
        {{QStringLiteral("Анна"), QStringLiteral("+79161234567"), QStringLiteral("2"), QString()},
         "Анна,+79161234567,2,\r\n"},
        {{QStringLiteral("Петров, Иван"), QStringLiteral("Друзья, Работа")}, "\"Петров, Иван\",\"Друзья, Работа\"\r\n"},
        {{QStringLiteral("ООО \"Ромашка\""), QStringLiteral("a;b")}, "\"ООО \"\"Ромашка\"\"\",a;b\r\n"},
        {{QStringLiteral("две\nстроки"), QStringLiteral("cr\r")}, "\"две\nстроки\",\"cr\r\"\r\n"},
        {{QString()}, "\r\n"},
    };
    for (const auto& c : cases) {
        QByteArray out;
        AppendCsvRecord(out, c.fields);
        EXPECT_EQ(out.toStdString(), std::string(c.record));
    }
}

TEST_F(ContactExportTest, TheBookGoesOutInTheOrderOfItsList) {
    putGroup(101, QStringLiteral("Друзья"));
    putGroup(205, QStringLiteral("Работа; дача"));
    // Group 999 has no caption and drops out; the other two keep the order of this string, 205
    // before 101, not numeric order.
    putEntry(QStringLiteral("Петров, Иван"), QStringLiteral("79161234567"), 2, QStringLiteral("205,101,999"));
    putEntry(QStringLiteral("Київ"), QStringLiteral("0501234567"), 9);
    putEntry(QStringLiteral("анна"), QStringLiteral("71234567"), 1, QStringLiteral("101"));
    putEntry(QStringLiteral("Шлюз"), QStringLiteral("442079460958"), 100);
    // The number has the same shape as Петров's, but without an operator code it is exported as
    // stored, with no plus.
    putEntry(QStringLiteral("Без оператора"), QStringLiteral("79031234567"), -1);
    // A number that gains its country prefix goes out as a tel: URI, as 0501234567 with code 9
    // becomes tel:+380501234567; one that does not, like 71234567, stays VALUE=text. The
    // small-letter анна comes first, where plain code point order would put it last.
    EXPECT_EQ(ExportAddressBook(ContactExportFormat::VCard).toStdString(),
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:анна\r\nN:анна;;;;\r\nTEL;VALUE=text;TYPE=cell:71234567\r\n"
              "CATEGORIES:Друзья\r\nX-ZELVANO-OPERATOR:1\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Без оператора\r\nN:Без оператора;;;;\r\n"
              "TEL;VALUE=text;TYPE=cell:79031234567\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Київ\r\nN:Київ;;;;\r\nTEL;VALUE=uri;TYPE=cell:tel:+380501234567\r\n"
              "X-ZELVANO-OPERATOR:9\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Петров\\, Иван\r\nN:Петров\\, Иван;;;;\r\n"
              "TEL;VALUE=uri;TYPE=cell:tel:+79161234567\r\nCATEGORIES:Работа\\; дача,Друзья\r\n"
              "X-ZELVANO-OPERATOR:2\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Шлюз\r\nN:Шлюз;;;;\r\nTEL;VALUE=uri;TYPE=cell:tel:+442079460958\r\n"
              "X-ZELVANO-OPERATOR:100\r\nEND:VCARD\r\n");
    // Group names are joined with a comma and a blank, so two groups force quotes around the cell,
    // and the semicolon in a caption is not escaped as it is in the vCard.
    EXPECT_EQ(ExportAddressBook(ContactExportFormat::Csv).toStdString(),
              "\xEF\xBB\xBFИмя,Телефон,Оператор,Группы\r\n"
              "анна,71234567,1,Друзья\r\n"
              "Без оператора,79031234567,,\r\n"
              "Київ,+380501234567,9,\r\n"
              "\"Петров, Иван\",+79161234567,2,\"Работа; дача, Друзья\"\r\n"
              "Шлюз,+442079460958,100,\r\n");
}

TEST_F(ContactExportTest, AnEmptyOrMissingBookIsAnEmptyFile) {
    EXPECT_TRUE(ExportAddressBook(ContactExportFormat::VCard).isEmpty());
    // The byte order mark and header are written even with no contacts, while a vCard file has no
    // header and so comes out with no bytes.
    EXPECT_EQ(ExportAddressBook(ContactExportFormat::Csv).toStdString(), "\xEF\xBB\xBFИмя,Телефон,Оператор,Группы\r\n");
    EXPECT_FALSE(Registry().keyExists(AddressBookKey()));  // exporting creates nothing
}
