// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ContactExport.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "contacts/CsvWriter.h"
#include "contacts/PhoneNumbers.h"
#include "contacts/VCardWriter.h"
#include "platform/LocaleCompare.h"
#include "platform/registry/Registry.h"

#include <QHash>

#include <optional>

namespace {

// One entry as the export writes it.
struct ExportedEntry {
    QString name;
    QString number;           // international where it can be, else as stored
    std::optional<int> code;  // none for an entry whose Operator cannot be read
    QStringList groups;       // the captions of its navigation groups
};

// Every entry in the order of the address book list, read in one query. What cannot
// be read of an entry is left out (an empty number, no operator), and so is a kind
// no navigation group names.
QList<ExportedEntry> readBook() {
    QList<ExportedEntry> entries;
    Registry reg;
    if (!reg.openKeyReadOnly(AddressBookKey())) return entries;
    const QList<RegSubKeyValues> rows = reg.readSubKeyValues({kPhoneValue, kOperatorValue, kGroupsValue});
    QHash<int, QString> captions;
    for (const NavigationGroup& group : NavigationGroups()) captions.insert(group.kind, group.caption);
    QStringList names;
    names.reserve(rows.size());
    for (const RegSubKeyValues& row : rows) names.append(row.name);
    entries.reserve(rows.size());
    for (const qsizetype i : SortOrderIgnoringCase(names)) {
        const RegSubKeyValues& row = rows[i];
        ExportedEntry& entry = entries.emplace_back();
        entry.name = row.name;
        const RegValue& phone = row.values[0];
        const RegValue& code = row.values[1];
        if (phone.type == RegType::String || phone.type == RegType::ExpandString) entry.number = phone.text;
        if (code.type == RegType::DWord) entry.code = static_cast<int>(code.number);
        if (entry.code) entry.number = InternationalNumber(entry.number, *entry.code);
        for (const int kind : GroupKindsOf(row.values[2]))
            if (const auto caption = captions.constFind(kind); caption != captions.cend())
                entry.groups.append(*caption);
    }
    return entries;
}

QByteArray vCards(const QList<ExportedEntry>& entries) {
    QByteArray out;
    out.reserve(entries.size() * 160);
    for (const ExportedEntry& entry : entries) {
        const QString name = VCardText(entry.name);
        AppendVCardLine(out, QStringLiteral("BEGIN:VCARD"));
        AppendVCardLine(out, QStringLiteral("VERSION:4.0"));
        AppendVCardLine(out, QStringLiteral("FN:") + name);
        AppendVCardLine(out, QStringLiteral("N:") + name + QStringLiteral(";;;;"));
        // An international number is a tel: URI; digits that are not go as text.
        if (entry.number.startsWith(QLatin1Char('+')))
            AppendVCardLine(out, QStringLiteral("TEL;VALUE=uri;TYPE=cell:tel:") + entry.number);
        else if (!entry.number.isEmpty())
            AppendVCardLine(out, QStringLiteral("TEL;VALUE=text;TYPE=cell:") + VCardText(entry.number));
        if (!entry.groups.isEmpty()) {
            QStringList captions;
            for (const QString& caption : entry.groups) captions.append(VCardText(caption));
            AppendVCardLine(out, QStringLiteral("CATEGORIES:") + captions.join(QLatin1Char(',')));
        }
        if (entry.code) AppendVCardLine(out, QStringLiteral("X-ZELVANO-OPERATOR:") + QString::number(*entry.code));
        AppendVCardLine(out, QStringLiteral("END:VCARD"));
    }
    return out;
}

QByteArray csv(const QList<ExportedEntry>& entries) {
    QByteArray out("\xEF\xBB\xBF");
    out.reserve(entries.size() * 64);
    AppendCsvRecord(
        out, {QStringLiteral("Имя"), QStringLiteral("Телефон"), QStringLiteral("Оператор"), QStringLiteral("Группы")});
    for (const ExportedEntry& entry : entries)
        AppendCsvRecord(out, {entry.name, entry.number, entry.code ? QString::number(*entry.code) : QString(),
                              entry.groups.join(QStringLiteral(", "))});
    return out;
}

}  // namespace

QByteArray ExportAddressBook(ContactExportFormat format) {
    const QList<ExportedEntry> entries = readBook();
    return format == ContactExportFormat::VCard ? vCards(entries) : csv(entries);
}
