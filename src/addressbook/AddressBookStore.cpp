// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/AddressBookStore.h"

#include "addressbook/AddressBookWrites.h"
#include "addressbook/OperatorTexts.h"
#include "addressbook/UnitConsts.h"
#include "platform/Dialogs.h"
#include "platform/LocaleCompare.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"

const QString kPhoneValue = QStringLiteral("Phone");
const QString kOperatorValue = QStringLiteral("Operator");

namespace {

// What an entry's two values say, each read on its own so that one that fails
// leaves the other readable.
PartialAddressBookEntry partialEntry(const RegValue& phone, const RegValue& code) {
    PartialAddressBookEntry entry;
    try {
        entry.phone = phone.asString(kPhoneValue);
    } catch (const ZelvanoError& e) {
        entry.damage = e.message();
    }
    try {
        entry.code = code.asInteger(kOperatorValue);
    } catch (const ZelvanoError& e) {
        if (entry.damage.isEmpty()) entry.damage = e.message();
    }
    return entry;
}

// Opens the address book key, creating it when missing; on a hive that cannot be
// written, opens it for reading where it exists.
bool openAddressBook(Registry& reg) {
    return reg.openKey(AddressBookKey(), true) || reg.openKeyReadOnly(AddressBookKey());
}

bool userAgreesToReplace(Dialogs& dialogs) {
    return dialogs.MessageDlg(QStringLiteral("Абонент с таким именем существует. \r\nЗаменить?"), MsgDlgType::Warning,
                              MsgDlgBtn::Yes | MsgDlgBtn::No, 0) == ModalResult::Yes;
}

// Everything an entry holds besides what the editor gives it (its Groups, values
// another program put there, keys below it), each key by its path below the entry.
struct EntryContents {
    QString path;  // empty for the entry's own key
    QList<RegValue> values;
};

QList<EntryContents> entryContents(const QString& name) {
    QList<EntryContents> contents;
    Registry reg;
    if (!AddressBookNameProblem(name).isEmpty() || !reg.openKeyReadOnly(AddressBookEntryKey(name))) return contents;
    const qsizetype entryPath = reg.currentPath().size();
    ForEachKeyInTree(reg, [&](Registry& key) {
        EntryContents& kept = contents.emplace_back();
        kept.path = key.currentPath().mid(entryPath);
        for (const RegValue& value : key.readValues()) {
            const bool edited = kept.path.isEmpty() && (value.name.compare(kPhoneValue, Qt::CaseInsensitive) == 0 ||
                                                        value.name.compare(kOperatorValue, Qt::CaseInsensitive) == 0);
            if (!edited) kept.values.append(value);
        }
    });
    return contents;
}

void writeContents(const QString& keyName, const QList<EntryContents>& contents) {
    for (const EntryContents& kept : contents) {
        Registry reg;
        reg.openKey(AddressBookEntryKey(keyName) + kept.path, true);
        for (const RegValue& value : kept.values) reg.writeValue(value);
    }
}

}  // namespace

QString AddressBookKey() { return QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook"); }

QString AddressBookEntryKey(const QString& name) { return AddressBookKey() + QLatin1Char('\\') + name; }

QString AddressBookNameProblem(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("Имя абонента не может быть пустым.");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("Имя абонента не может содержать обратную косую черту «\\».");
    if (name.size() > kMaxEntryNameLength)
        return QStringLiteral("Имя абонента не может быть длиннее %1 символов.").arg(kMaxEntryNameLength);
    return QString();
}

int LoadAddressBookList(QList<AddressBookRow>& rows, const GatewayCatalogue& gateways) {
    rows.clear();
    Registry reg;
    if (!openAddressBook(reg)) return 0;
    const QList<RegSubKeyValues> entries = reg.readSubKeyValues({kPhoneValue, kOperatorValue});
    QStringList names;
    names.reserve(entries.size());
    for (const RegSubKeyValues& entry : entries) names.append(entry.name);
    rows.reserve(entries.size());
    for (const qsizetype i : SortOrderIgnoringCase(names)) {
        const RegSubKeyValues& entry = entries[i];
        const PartialAddressBookEntry values = partialEntry(entry.values[0], entry.values[1]);
        AddressBookRow& row = rows.emplace_back();
        row.name = entry.name;
        row.phone = values.phone;
        if (values.code) {
            const OperatorTexts texts = OperatorTextsOf(*values.code, gateways);
            row.operatorName = texts.operatorName;
            row.regionName = texts.regionName;
        }
        row.damage = values.damage;
    }
    return static_cast<int>(rows.size());
}

QString AddressBookDamageMessage(const QList<AddressBookRow>& rows) {
    for (const AddressBookRow& row : rows)
        if (!row.damage.isEmpty())
            return QStringLiteral("Запись «%1» адресной книги повреждена: %2").arg(row.name, row.damage);
    return QString();
}

PartialAddressBookEntry ReadPartialAddressBookEntry(const QString& name) {
    Registry reg;
    reg.openKeyReadOnly(AddressBookEntryKey(name));  // a key that is gone reads as one without values
    return partialEntry(reg.readValue(kPhoneValue), reg.readValue(kOperatorValue));
}

QStringList AddressBookNames() {
    Registry reg;
    if (!openAddressBook(reg)) return {};
    const QStringList names = reg.getKeyNames();
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : SortOrderIgnoringCase(names)) sorted.append(names[i]);
    return sorted;
}

// A missing key leaves no key open, and every value then reads as missing.
AddressBookEntryReader::AddressBookEntryReader(const QString& name) { reg_.openKeyReadOnly(AddressBookEntryKey(name)); }

QString AddressBookEntryReader::Phone() const { return reg_.readString(kPhoneValue); }

int AddressBookEntryReader::OperatorCode() const { return reg_.readInteger(kOperatorValue); }

void ReadAddressBookEntry(const QString& name, QString& phone, QString& operatorName, QString& regionName,
                          QString& description) {
    const AddressBookEntryReader entry(name);
    phone = entry.Phone();
    const int code = entry.OperatorCode();
    operatorName = OperatorName(code);
    regionName = RegionName(code);
    description = AddressBookEntryDescription(name, phone, operatorName, regionName);
}

QString AddressBookEntryDescription(const QString& name, const QString& phone, const QString& operatorName,
                                    const QString& regionName) {
    const QString nameAndPhone = name + QStringLiteral("  ") + phone;
    if (operatorName.isEmpty() && regionName.isEmpty()) return nameAndPhone;
    if (regionName.isEmpty()) return nameAndPhone + QStringLiteral("  ") + operatorName;  // a user's gateway
    return nameAndPhone + QStringLiteral("  ") + operatorName + QStringLiteral(" (") + regionName + QLatin1Char(')');
}

bool AddAddressBookEntry(Dialogs& dialogs, const QString& name, const QString& phone, int code) {
    RefuseUnstorableEntry(name, code);
    Registry reg;
    openAddressBook(reg);
    const QStringList names = reg.getKeyNames();
    const qsizetype existing = IndexOfTextIgnoringCase(names, name);
    if (existing >= 0 && !userAgreesToReplace(dialogs)) return false;
    ChangeAddressBookAtOnce([&] { WriteAddressBookEntry(existing >= 0 ? names[existing] : name, phone, code); });
    return true;
}

bool RenameAddressBookEntry(Dialogs& dialogs, const QString& newName, const QString& oldName, const QString& phone,
                            int code) {
    RefuseUnstorableEntry(newName, code);
    Registry reg;
    openAddressBook(reg);
    // An entry that matches oldName is the edited entry itself, whatever its case.
    QString other;
    for (const QString& name : reg.getKeyNames()) {
        if (SameTextIgnoringCase(name, newName) && !SameTextIgnoringCase(name, oldName)) {
            other = name;
            break;
        }
    }
    if (!other.isEmpty() && !userAgreesToReplace(dialogs)) return false;
    // The entry moves whole: its groups and whatever else it holds go with it, and
    // the entry it replaces gives way entirely.
    ChangeAddressBookAtOnce([&] {
        const QList<EntryContents> kept = entryContents(oldName);
        DeleteAddressBookEntry(other);
        DeleteAddressBookEntry(oldName);
        const QString stored = other.isEmpty() ? newName : other;
        WriteAddressBookEntry(stored, phone, code);
        writeContents(stored, kept);
    });
    return true;
}

void DeleteAddressBookEntry(const QString& name) {
    // Only a name that can be an entry's: anything else could reach a key below one.
    if (!AddressBookNameProblem(name).isEmpty()) return;
    Registry reg;
    const QString key = AddressBookEntryKey(name);
    if (reg.deleteKey(key) || !reg.keyExists(key)) return;
    throw ZelvanoError(QStringLiteral("Failed to delete key %1").arg(key));
}
