// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookStore.h"
#include "addressbook/AddressBookWrites.h"
#include "addressbook/NumberRules.h"
#include "contacts/ContactImport.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"

#include <QHash>
#include <QSet>

namespace {

// What the plan would store, checked as the editor checks what it stores.
void refuseUnstorable(const PlannedEntry& entry) {
    RefuseUnstorableEntry(entry.name, entry.code);
    if (const QString problem = NumberRuleProblem(entry.code, entry.number); !problem.isEmpty())
        throw ZelvanoError(
            QStringLiteral("Номер %1 записи «%2» не подходит: %3").arg(entry.number, entry.name, problem));
}

// The book's entry names by their letter-case-free form, as stored.
QHash<QString, QString> storedNames() {
    QHash<QString, QString> names;
    Registry reg;
    if (!reg.openKeyReadOnly(AddressBookKey())) return names;
    for (const QString& name : reg.getKeyNames()) names.insert(name.toCaseFolded(), name);
    return names;
}

}  // namespace

ImportResult ApplyContactImport(const ImportPlan& plan) {
    QList<const PlannedEntry*> chosen;
    for (const PlannedEntry& entry : plan.entries) {
        if (!entry.chosen) continue;
        refuseUnstorable(entry);
        chosen.append(&entry);
    }
    ImportResult result;
    if (chosen.isEmpty()) return result;
    ChangeAddressBookAtOnce([&] {
        // Read inside the transaction: no other process adds an entry between this
        // look and the writes.
        const QHash<QString, QString> book = storedNames();
        QSet<QString> planned;
        for (const PlannedEntry* entry : chosen) {
            const QString fold = entry->name.toCaseFolded();
            if (planned.contains(fold))
                throw ZelvanoError(
                    QStringLiteral("Имя «%1» встречается в импорте дважды; ничего не записано.").arg(entry->name));
            planned.insert(fold);
            if (book.contains(fold) && !entry->replaces)
                throw ZelvanoError(QStringLiteral("Запись «%1» появилась в адресной книге, пока готовился импорт; "
                                                  "ничего не записано. Начните импорт заново.")
                                       .arg(book.value(fold)));
        }
        for (const PlannedEntry* entry : chosen) {
            const auto stored = book.constFind(entry->name.toCaseFolded());
            const bool replaces = stored != book.cend();
            // A replaced entry keeps its own groups unless the contact names some.
            WriteAddressBookEntry(replaces ? *stored : entry->name, entry->number, entry->code, entry->groups);
            ++(replaces ? result.replaced : result.added);
        }
    });
    return result;
}
