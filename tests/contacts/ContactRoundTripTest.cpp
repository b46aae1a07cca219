// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "contacts/ContactExport.h"
#include "contacts/ContactFile.h"
#include "contacts/ContactImport.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "support/TempHives.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Checks that exporting the address book and importing the result gives back the same book, once
// as vCard and once as CSV. For each format, entries are written to a temporary hive, exported to
// bytes in memory, and read, planned and applied in a second, empty hive. A text dump of the
// entries, taken before the export and after the import, is the measure. Both hives need the same
// groups, because the file carries captions which the import has to turn back into kinds.
struct Entry {
    QString name;
    const char* phone;
    int code;
    const char* groups;  // the Groups value; empty for none
};

void putGroups() {
    Registry reg;
    ASSERT_TRUE(reg.openKey(kSettingsKey + QStringLiteral("\\Groups"), true));
    reg.writeString(QStringLiteral("101"), QStringLiteral("Друзья"));
    // Quotation marks within a caption, so that groups too depend on both formats' quoting being
    // undone on reading.
    reg.writeString(QStringLiteral("205"), QStringLiteral("Работа \"Север\""));
    reg.writeString(QStringLiteral("300"), QStringLiteral("Дача"));
}

// Each entry's name and values, one line each, in the order of the book's keys.
std::string bookLines() {
    QStringList lines;
    Registry reg;
    if (!reg.openKeyReadOnly(AddressBookKey())) return {};
    for (const RegSubKeyValues& entry : reg.readSubKeyValues({kPhoneValue, kOperatorValue, kGroupsValue}))
        lines.append(QStringList{entry.name, entry.values[0].text, QString::number(entry.values[1].number),
                                 entry.values[2].exists() ? entry.values[2].text : QStringLiteral("<none>")}
                         .join(QLatin1Char('|')));
    return lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST(ContactRoundTrip, ExportedAndImportedIntoAnEmptyBookTheBookIsTheSame) {
    // The default locale belongs to the whole process, so it is set ahead of both formats and put
    // back at the end.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Awkward on purpose: a name that already ends like a planner's label, separators and quotes,
    // numbers accepted only thanks to the card's own code, such as 71234567, and a name of 12 +
    // 243 = 255 characters that must not be cut.
    const Entry entries[] = {
        {QStringLiteral("Иван Петров"), "79161234567", 2, "101,205"},
        {QStringLiteral("Иван Петров (моб.)"), "79031234567", 7, "300"},
        {QStringLiteral("Петров, Иван; \"мл.\""), "79051234567", 8, ""},
        {QStringLiteral("Оксана"), "0501234567", 9, "205"},
        {QStringLiteral("Шлюз в Лондон"), "442079460958", 100, ""},
        {QStringLiteral("Старый номер"), "71234567", 1, "101"},
        {QStringLiteral("Не читается библиотекой"), "89161234567", 101, ""},
        {QStringLiteral("Длинное имя ") + QStringLiteral("Ж").repeated(243), "79161234568", 14, "101,300"},
    };
    for (const auto& [format, fileName] :
         {std::pair{ContactExportFormat::VCard, "book.vcf"}, std::pair{ContactExportFormat::Csv, "book.csv"}}) {
        // Declared outside the inner block because the dump and the exported bytes have to outlive
        // the first hives.
        std::string before;
        QByteArray exported;
        {
            TempHives original;
            putGroups();
            for (const Entry& entry : entries) {
                Registry reg;
                ASSERT_TRUE(reg.openKey(AddressBookEntryKey(entry.name), true));
                reg.writeString(kPhoneValue, QString::fromLatin1(entry.phone));
                reg.writeInteger(kOperatorValue, entry.code);
                // No value is written for an empty list, so the import has to leave it out as
                // well; an empty Groups value would show in the comparison.
                if (*entry.groups) reg.writeString(kGroupsValue, QString::fromLatin1(entry.groups));
            }
            before = bookLines();
            exported = ExportAddressBook(format);
        }
        // Opened once the first hives are gone. Its groups must be written before planning, or
        // every caption would be reported as unknown.
        TempHives empty;
        putGroups();
        const ContactFileContents contents = ReadContactBytes(exported, QString::fromLatin1(fileName));
        // The gateway chosen for the import is not what any entry had: each card names its own.
        const ImportPlan plan = PlanContactImport(contents.cards, {3, QStringLiteral("DE"), NameConflict::Skip});
        EXPECT_TRUE(plan.skipped.isEmpty()) << fileName << " " << plan.skipped.value(0).reason.toStdString();
        EXPECT_TRUE(plan.unknownGroups.isEmpty()) << fileName;
        EXPECT_EQ(ApplyContactImport(plan).added, static_cast<int>(std::size(entries))) << fileName;
        // Compares names, numbers, codes and groups at once, in key order, so the order of the
        // cards in the file does not matter.
        EXPECT_EQ(bookLines(), before) << fileName;
    }
    QLocale::setDefault(QLocale::system());
}
