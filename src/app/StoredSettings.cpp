// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StoredSettings.h"

#include "addressbook/AddressBookStore.h"
#include "addressbook/NumberRules.h"
#include "addressbook/UnitConsts.h"
#include "gateways/UserGateway.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"

#include <QFileInfo>

namespace {

// Reads go to the hive file; without one there is nothing to read.
std::unique_ptr<Registry> openForReading(const QString& key) {
    // The file is looked for before a Registry object exists. A missing hive and a missing key
    // both come back as null, which the caller has to test.
    if (!QFileInfo::exists(Registry::hivePath(RootKey::CurrentUser))) return nullptr;
    auto registry = std::make_unique<Registry>(RootKey::CurrentUser);
    if (!registry->openKeyReadOnly(key)) return nullptr;
    return registry;
}

}  // namespace

std::unique_ptr<Registry> OpenStoredSettings() { return openForReading(kSettingsKey); }

// The checks inside the try throw only the bare reason, and the catch adds the entry's name around
// it. An entry that does not exist is reported before the try, so that message is not wrapped a
// second time.
StoredRecipient ReadStoredRecipient(const QString& name) {
    const std::unique_ptr<Registry> entry = openForReading(AddressBookEntryKey(name));
    if (!entry) throw ZelvanoError(QStringLiteral("В записной книжке нет абонента «%1»").arg(name));
    const QString storedName = entry->currentPath().section(QLatin1Char('\\'), -1);
    try {
        if (!entry->valueExists(kPhoneValue)) throw ZelvanoError(QStringLiteral("нет номера (значения Phone)"));
        const StoredRecipient recipient{storedName, entry->readString(kPhoneValue), entry->readInteger(kOperatorValue)};
        // What the window's editor would not have stored must not reach a gateway.
        if (recipient.phone.isEmpty()) throw ZelvanoError(QStringLiteral("номер (значение Phone) пуст"));
        // Either range is enough, and this comes before the number check because the rules are
        // looked up by this code.
        if (!IsOperatorCode(recipient.operatorCode) && !IsUserGatewayId(recipient.operatorCode))
            throw ZelvanoError(
                QStringLiteral("код оператора %1 (значение Operator) не от %2 до %3 и не шлюз (от %4 до %5)")
                    .arg(recipient.operatorCode)
                    .arg(kFirstOperatorCode)
                    .arg(kLastOperatorCode)
                    .arg(kFirstUserGatewayId)
                    .arg(kLastUserGatewayId));
        // An empty text means that no rule is broken.
        if (const QString problem = NumberRuleProblem(recipient.operatorCode, recipient.phone); !problem.isEmpty())
            throw ZelvanoError(QStringLiteral("номер %1: %2").arg(recipient.phone, problem));
        return recipient;
    } catch (const ZelvanoError& e) {
        // Name and reason go in through one arg call, so a "%2" inside a name stays as text and is
        // not filled with the reason.
        throw ZelvanoError(QStringLiteral("Запись «%1» записной книжки не годится: %2").arg(storedName, e.message()));
    }
}
