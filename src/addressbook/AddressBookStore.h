// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/GatewayCatalogue.h"
#include "platform/registry/Registry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Dialogs;

// The address book: one key per recipient under HKEY_CURRENT_USER
// "\SOFTWARE\Zelvano\AddressBook", named as the user typed the name, holding the
// string value Phone and the integer value Operator (the OperatorCode). The program
// keeps no copy: every routine reads or writes the registry at the moment it runs.
//
// Reading failures are ZelvanoErrors with the registry's texts ("Invalid data type
// for 'Operator'" for an entry without a valid code, also one whose key is gone);
// write failures likewise ("Failed to set data for 'Phone'").

extern const QString kPhoneValue;     // "Phone"
extern const QString kOperatorValue;  // "Operator"

// "\SOFTWARE\Zelvano\AddressBook", and the key of the entry name under it.
QString AddressBookKey();
QString AddressBookEntryKey(const QString& name);

// The longest name an entry may have, in characters.
constexpr int kMaxEntryNameLength = 255;

// Why name cannot be the name of an entry (empty, holding a backslash, longer than
// kMaxEntryNameLength characters): a Russian sentence to show, or the empty text when
// it can.
QString AddressBookNameProblem(const QString& name);

// One row of the address book page's list.
struct AddressBookRow {
    QString name;
    QString phone;
    QString operatorName;
    QString regionName;
    // Why the entry could not be read whole (the registry's read failure); empty when
    // it could.
    QString damage = {};

    bool operator==(const AddressBookRow&) const = default;
};

// Fills rows with every entry, in the order of the user's locale with letter case
// ignored, and returns their number. Creates the address book key when it is
// missing. An entry whose Phone or Operator is missing or of the wrong type is
// listed all the same, with what can be read and empty cells for the rest, and its
// row says why; an entry whose code names no operator lists with empty operator and
// region. The operator of an entry of one of the user's gateways is the gateway's
// name, as OperatorTextsOf gives it for the catalogue.
int LoadAddressBookList(QList<AddressBookRow>& rows, const GatewayCatalogue& gateways = GatewayCatalogue());

// "Запись «name» адресной книги повреждена: <why>" for the first damaged row, the
// one error a filling of the list shows; empty when no row is damaged.
QString AddressBookDamageMessage(const QList<AddressBookRow>& rows);

// An entry read as far as it can be, for showing it and loading it into the editor:
// a value that is missing or of the wrong type is left empty, and damage holds the
// first read failure.
struct PartialAddressBookEntry {
    QString phone;
    std::optional<int> code;
    QString damage;
};
PartialAddressBookEntry ReadPartialAddressBookEntry(const QString& name);

// The names of every entry, in the order of LoadAddressBookList; nothing else is read.
// Creates the address book key when it is missing.
QStringList AddressBookNames();

// One entry opened for reading, for as long as the reader lives; each value is read
// when asked. A missing Phone reads as the empty text; a missing or wrongly typed
// Operator fails, as it does for an entry whose key is gone.
class AddressBookEntryReader {
public:
    explicit AddressBookEntryReader(const QString& name);
    QString Phone() const;
    int OperatorCode() const;

private:
    Registry reg_;
};

// Reads one entry. A missing Phone reads as the empty text. Description is the
// entry's one-line description (see AddressBookEntryDescription).
void ReadAddressBookEntry(const QString& name, QString& phone, QString& operatorName, QString& regionName,
                          QString& description);

// "name  phone  operator (region)"; for a user's gateway, which has no region, "name
// phone  gateway"; for a code that names no operator, "name  phone".
QString AddressBookEntryDescription(const QString& name, const QString& phone, const QString& operatorName,
                                    const QString& regionName);

// Stores an entry. When an entry of that name exists (letter case ignored) the user
// is asked whether to replace it; Yes writes the new number and code under the
// existing key and its stored name, keeping its other values (its Groups among
// them); No writes nothing and gives false. A name that
// cannot be an entry's, or a code that is neither 1 to 14 nor the id of one of the
// user's gateways (100 to 999), is refused before anything is written. The change is
// one transaction: stopped at any moment, the book holds the entry whole or not at all.
bool AddAddressBookEntry(Dialogs& dialogs, const QString& name, const QString& phone, int code);

// Stores the entry loaded into the editor as oldName under newName. When newName is
// another entry's name the user is asked whether to replace that entry (No changes
// nothing and gives false); then oldName's entry moves to newName with the new number
// and code, keeping every other value and key it holds (its Groups among them), and
// the entry it replaces is gone. One transaction: stopped at any moment, the book is
// as before or as after.
bool RenameAddressBookEntry(Dialogs& dialogs, const QString& newName, const QString& oldName, const QString& phone,
                            int code);

// Removes the entry and everything under it. An empty name, or a name that is no
// entry, removes nothing and is no error.
void DeleteAddressBookEntry(const QString& name);
