// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <functional>

// The writing every change of the address book shares: the editor's, the group
// membership's and an import of contacts.

// Fails with AddressBookNameProblem's sentence for a name that cannot be an entry's,
// and with UnknownOperatorMessage for a code that is neither 1 to 14 nor the id of
// one of the user's gateways (100 to 999).
void RefuseUnstorableEntry(const QString& name, int code);

// Writes Phone and then Operator into the entry keyName, creating its key when
// missing, and its Groups when groups holds any kind (see WriteEntryGroups); its
// other values stay as they are. A key that cannot be opened fails at the first write.
void WriteAddressBookEntry(const QString& keyName, const QString& phone, int code, const QList<int>& groups = {});

// Runs the writes of one change of the book as one transaction of HKEY_CURRENT_USER:
// a failure or a kill at any moment leaves all of them on disk or none.
void ChangeAddressBookAtOnce(const std::function<void()>& writes);
