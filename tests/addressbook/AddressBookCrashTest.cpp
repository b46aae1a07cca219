// SPDX-License-Identifier: GPL-3.0-or-later
// An address book change killed at every moment of its writing leaves the book as it
// was before or as it is after, never half of it.

#include "addressbook/AddressBookStore.h"
#include "platform/registry/Registry.h"
#include "support/TempHives.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Every entry as "name/phone/code" ("-" for a missing value), with any further
// value as "+name=text", in the order the registry lists the keys.
QStringList book() {
    QStringList entries;
    Registry reg;
    // A book key that cannot be opened reads as an empty book, so a book lost entirely would match
    // neither side of a Change that has entries on both.
    if (!reg.openKeyReadOnly(AddressBookKey())) return entries;
    for (const QString& name : reg.getKeyNames()) {
        Registry entry;
        entry.openKeyReadOnly(AddressBookEntryKey(name));
        const RegValue phone = entry.readValue(kPhoneValue);
        const RegValue code = entry.readValue(kOperatorValue);
        QString text = name + QLatin1Char('/') + (phone.exists() ? phone.text : QStringLiteral("-")) +
                       QLatin1Char('/') + (code.exists() ? QString::number(code.number) : QStringLiteral("-"));
        // Further values go into the text so that a leftover or a lost value breaks the comparison
        // with the expected entry.
        for (const QString& value : entry.getValueNames())
            if (value != kPhoneValue && value != kOperatorValue)
                text += QLatin1Char('+') + value + QLatin1Char('=') + entry.readValue(value).text;
        entries.append(text);
    }
    return entries;
}

// Entries as book() gives them; "+Groups=text" writes the entry's groups.
void putBook(const QStringList& entries) {
    for (const QString& entry : entries) {
        const QStringList values = entry.split(QLatin1Char('+'));
        // "Анна/79110000001/1+Groups=205" gives values[0] "Анна/79110000001/1", which splits into
        // name, phone and code. The fields themselves must hold no plus sign or slash.
        const QStringList parts = values[0].split(QLatin1Char('/'));
        Registry reg;
        ASSERT_TRUE(reg.openKey(AddressBookEntryKey(parts[0]), true));
        reg.writeString(kPhoneValue, parts[1]);
        // Both values must be given here: the "-" that book() prints for a missing one would be
        // written as the phone text, or as code 0.
        reg.writeInteger(kOperatorValue, parts[2].toInt());
        for (const QString& value : values.mid(1)) {
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            reg.writeString(value.left(equals), value.mid(equals + 1));
        }
    }
}

// Both lists are compared with book() item by item, so they must follow the registry's key order:
// renaming Анна to Вера puts Борис first.
struct Change {
    const char* what;
    QStringList before;
    QStringList arguments;  // of book_editor, after the kill point
    QStringList after;
};

}  // namespace

// Runs each change again and again with the kill point at 1, 2, 3 and so on, until the editor
// lives to its normal end; that run shows the finished result.
TEST(AddressBookCrashTest, AChangeKilledAtAnyWritePointLeavesTheOldBookOrTheNewOne) {
    const QString anna = QStringLiteral("Анна/79110000001/1");
    const QString boris = QStringLiteral("Борис/79110000002/2");
    const Change changes[] = {
        {"add a new entry", {anna}, {"add", "Борис", "79110000002", "2"}, {anna, boris}},
        {"add over an entry", {anna}, {"add", "анна", "79110000009", "3"}, {QStringLiteral("Анна/79110000009/3")}},
        {"rename", {anna, boris}, {"rename", "Вера", "Анна", "79110000003", "4"}, {boris, "Вера/79110000003/4"}},
        {"rename onto another entry",
         {anna, boris},
         {"rename", "борис", "Анна", "79110000004", "1"},
         {QStringLiteral("Борис/79110000004/1")}},
        {"change keeping the name",
         {anna},
         {"rename", "Анна", "Анна", "79110000005", "5"},
         {QStringLiteral("Анна/79110000005/5")}},
        {"rename of a group member",
         {QStringLiteral("Анна/79110000001/1+Groups=101,205"), boris},
         {"rename", "Вера", "Анна", "79110000003", "4"},
         {boris, QStringLiteral("Вера/79110000003/4+Groups=101,205")}},
        {"membership of two entries",
         {QStringLiteral("Анна/79110000001/1+Groups=205"), boris},
         {"member", "101", "1", "Анна", "Борис"},
         {QStringLiteral("Анна/79110000001/1+Groups=205,101"), QStringLiteral("Борис/79110000002/2+Groups=101")}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        int kills = 0;
        for (int killAt = 1;; ++killAt) {
            // Set up anew for each kill point, before putBook() writes, so that no run starts from
            // what an earlier one left.
            TempHives hives;
            putBook(change.before);
            QProcess editor;
            editor.start(QStringLiteral(ZELVANO_BOOK_EDITOR), QStringList{QString::number(killAt)} + change.arguments);
            // The editor must have ended before book() reads. A timeout or a failed start also
            // returns false and ends the test.
            ASSERT_TRUE(editor.waitForFinished(30000));
            const QStringList now = book();
            // A normal end means the kill point lies past the last write; a killed process reports
            // CrashExit instead.
            if (editor.exitStatus() == QProcess::NormalExit) {
                ASSERT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();
                EXPECT_EQ(now, change.after);
                break;
            }
            // Counted so that an editor which was not killed at all cannot pass: ending normally
            // at point 3 gives 2 kills.
            ++kills;
            EXPECT_TRUE(now == change.before || now == change.after)
                << "killed at write point " << killAt << ": " << now.join(QStringLiteral(", ")).toStdString();
        }
        EXPECT_GE(kills, 2);  // at least one write and its commit
    }
}
