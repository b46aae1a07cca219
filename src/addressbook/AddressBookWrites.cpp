// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookWrites.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/GroupMembership.h"
#include "addressbook/NumberRules.h"
#include "dispatch/OperatorCode.h"
#include "gateways/UserGateway.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"

// Checks and carries out the writes of one change to the book. RefuseUnstorableEntry tests the
// name before the code, so an entry bad in both ways fails with the name's message.
// WriteAddressBookEntry does neither that check nor any transaction itself; a caller runs it
// inside ChangeAddressBookAtOnce.
void RefuseUnstorableEntry(const QString& name, int code) {
    const QString problem = AddressBookNameProblem(name);
    if (!problem.isEmpty()) throw ZelvanoError(problem);
    if (!IsOperatorCode(code) && !IsUserGatewayId(code)) throw ZelvanoError(UnknownOperatorMessage());
}

void WriteAddressBookEntry(const QString& keyName, const QString& phone, int code, const QList<int>& groups) {
    Registry reg;
    reg.openKey(AddressBookEntryKey(keyName), true);
    reg.writeString(kPhoneValue, phone);
    reg.writeInteger(kOperatorValue, code);
    if (!groups.isEmpty()) WriteEntryGroups(reg, groups);
}

void ChangeAddressBookAtOnce(const std::function<void()>& writes) {
    RegistryTransaction transaction(RootKey::CurrentUser);
    if (!transaction.active()) FailRegistryWrite(RootKey::CurrentUser, kPhoneValue);
    // An exception from writes leaves here before the commit, so the transaction ends uncommitted.
    writes();
    if (!transaction.commit()) FailRegistryWrite(RootKey::CurrentUser, kOperatorValue);
}
