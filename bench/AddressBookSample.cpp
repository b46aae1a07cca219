// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddressBookSample.h"

#include "addressbook/AddressBookStore.h"
#include "platform/registry/Registry.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

// Makes random entries from a fixed seed and writes each under its own registry key. The index
// ending each name keeps names distinct, as the lists give only 63 pairs.
QString randomName(QRandomGenerator& random, int index) {
    static const QStringList first = {"Иван", "пётр", "Анна", "мария", "Сергей", "ольга", "Alex", "john", "Ёлка"};
    static const QStringList last = {"Иванов", "петрова", "Smith", "кузнецов", "Соколова", "brown", "Яковлев"};
    return first[random.bounded(first.size())] + QLatin1Char(' ') + last[random.bounded(last.size())] +
           QLatin1Char(' ') + QString::number(index);
}

}  // namespace

void FillSampleAddressBook(int entries) {
    QRandomGenerator random(42);
    RegistryTransaction transaction(RootKey::CurrentUser);
    for (int i = 0; i < entries; ++i) {
        Registry reg;
        reg.openKey(AddressBookEntryKey(randomName(random, i)), true);
        // Zero padding to nine digits keeps the length at eleven: a draw of 42 becomes
        // 79000000042.
        reg.writeString(kPhoneValue, QStringLiteral("79%1").arg(random.bounded(1000000000), 9, 10, QLatin1Char('0')));
        // The upper bound is excluded, so codes run from 1 to 14.
        reg.writeInteger(kOperatorValue, static_cast<int>(random.bounded(1, 15)));
    }
    transaction.commit();
}
