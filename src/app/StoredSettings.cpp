#include "app/StoredSettings.h"

#include "addressbook/AddressBookStore.h"
#include "platform/Registry.h"
#include "platform/SettingsKey.h"
#include "platform/ZelvanoError.h"

#include <QFileInfo>

namespace {

// Reads go to the hive file; without one there is nothing to read.
std::unique_ptr<Registry> openForReading(const QString& key) {
    if (!QFileInfo::exists(Registry::hivePath(RootKey::CurrentUser))) return nullptr;
    auto registry = std::make_unique<Registry>(RootKey::CurrentUser);
    if (!registry->openKeyReadOnly(key)) return nullptr;
    return registry;
}

}  // namespace

std::unique_ptr<Registry> OpenStoredSettings() { return openForReading(kSettingsKey); }

StoredRecipient ReadStoredRecipient(const QString& name) {
    const std::unique_ptr<Registry> entry = openForReading(AddressBookEntryKey(name));
    if (!entry) throw ZelvanoError(QStringLiteral("В записной книжке нет абонента «%1»").arg(name));
    const QString storedName = entry->currentPath().section(QLatin1Char('\\'), -1);
    try {
        if (!entry->valueExists(kPhoneValue)) throw ZelvanoError(QStringLiteral("нет номера (значения Phone)"));
        return {storedName, entry->readString(kPhoneValue), entry->readInteger(kOperatorValue)};
    } catch (const ZelvanoError& e) {
        throw ZelvanoError(QStringLiteral("Запись «%1» записной книжки не годится: %2").arg(storedName, e.message()));
    }
}
