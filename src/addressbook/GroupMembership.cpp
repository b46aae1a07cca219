// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/GroupMembership.h"

#include "addressbook/AddressBookStore.h"
#include "platform/LocaleCompare.h"
#include "platform/StrToInt.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"

#include <algorithm>
#include <optional>

const QString kGroupsValue = QStringLiteral("Groups");

namespace {

const QString kGroupsKey = kSettingsKey + QStringLiteral("\\Groups");

// The kind one comma-separated item of a Groups value names, if it is a number.
std::optional<int> kindOf(const QString& item) {
    bool ok = false;
    const int kind = item.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(kind) : std::nullopt;
}

// Sets one entry's membership, the change's transaction being open. Items of the
// value are kept as written, those the program cannot read too, so that a change
// touches only the kind's own item; an entry left in no group loses the value, as
// one that never had a group.
void setMembership(const QString& name, int kind, bool member) {
    Registry reg;
    if (!AddressBookNameProblem(name).isEmpty() || !reg.openKey(AddressBookEntryKey(name), false))
        throw ZelvanoError(QStringLiteral("Записи «%1» нет в адресной книге.").arg(name));
    const RegValue value = reg.readValue(kGroupsValue);
    QStringList items = value.asString(kGroupsValue).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto isKind = [kind](const QString& item) { return kindOf(item) == kind; };
    if (std::any_of(items.cbegin(), items.cend(), isKind) == member) return;
    if (member)
        items.append(QString::number(kind));
    else
        items.removeIf(isKind);
    if (!items.isEmpty())
        reg.writeString(kGroupsValue, items.join(QLatin1Char(',')));
    else if (!reg.deleteValue(kGroupsValue))
        FailRegistryWrite(RootKey::CurrentUser, kGroupsValue);
}

}  // namespace

QList<NavigationGroup> NavigationGroups() {
    QList<NavigationGroup> groups;
    Registry reg;
    if (!reg.openKeyReadOnly(kGroupsKey)) return groups;
    // The tree reports a value it cannot read as a group and leaves it out; so do we.
    for (const QString& name : reg.getValueNames()) {
        try {
            const QString caption = reg.readString(name);
            groups.append({StrToInt(name), caption});
        } catch (const ZelvanoError&) {
            continue;
        }
    }
    return groups;
}

// A value of another type than a string holds no kind: it says nothing the program
// can read as a group.
QList<int> GroupKindsOf(const RegValue& value) {
    QList<int> kinds;
    if (value.type != RegType::String && value.type != RegType::ExpandString) return kinds;
    for (const QString& item : value.text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const auto kind = kindOf(item)) kinds.append(*kind);
    return kinds;
}

void WriteEntryGroups(Registry& entry, const QList<int>& kinds) {
    QStringList items;
    items.reserve(kinds.size());
    for (const int kind : kinds) items.append(QString::number(kind));
    entry.writeString(kGroupsValue, items.join(QLatin1Char(',')));
}

QList<int> EntryGroups(const QString& name) {
    if (!AddressBookNameProblem(name).isEmpty()) return {};
    Registry reg;
    if (!reg.openKeyReadOnly(AddressBookEntryKey(name))) return {};
    return GroupKindsOf(reg.readValue(kGroupsValue));
}

QHash<QString, QList<int>> GroupsOfEveryEntry() {
    QHash<QString, QList<int>> groups;
    Registry reg;
    if (!reg.openKeyReadOnly(AddressBookKey())) return groups;
    for (const RegSubKeyValues& entry : reg.readSubKeyValues({kGroupsValue}))
        if (QList<int> kinds = GroupKindsOf(entry.values[0]); !kinds.isEmpty())
            groups.insert(entry.name, std::move(kinds));
    return groups;
}

QStringList GroupMembers(int kind) {
    Registry reg;
    if (!reg.openKeyReadOnly(AddressBookKey())) return {};
    const QList<RegSubKeyValues> entries = reg.readSubKeyValues({kGroupsValue});
    QStringList names;
    names.reserve(entries.size());
    for (const RegSubKeyValues& entry : entries) names.append(entry.name);
    QStringList members;
    for (const qsizetype i : SortOrderIgnoringCase(names))
        if (GroupKindsOf(entries[i].values[0]).contains(kind)) members.append(names[i]);
    return members;
}

void SetGroupMembership(const QStringList& names, int kind, bool member) {
    if (names.isEmpty()) return;
    // Read and written inside the transaction: no other process changes an entry
    // between the two, and a failure at any entry undoes the ones before it.
    RegistryTransaction transaction(RootKey::CurrentUser);
    if (!transaction.active()) FailRegistryWrite(RootKey::CurrentUser, kGroupsValue);
    for (const QString& name : names) setMembership(name, kind, member);
    if (!transaction.commit()) FailRegistryWrite(RootKey::CurrentUser, kGroupsValue);
}
