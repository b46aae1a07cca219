// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/ImportEntryNames.h"

#include "addressbook/AddressBookStore.h"
#include "platform/Cp1251.h"

namespace {

bool hasType(const QStringList& types, const char* type) { return types.contains(QLatin1String(type)); }

}  // namespace

QString EntryNameOfContact(const QString& contactName) {
    // Marks that only steer how text is shown (right-to-left, zero width) have no
    // character in the code page: dropped, rather than left as "?" in the name.
    QString visible = contactName;
    visible.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    QString name = Cp1251::restrictToCodePage(visible.simplified());
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.left(kMaxEntryNameLength).trimmed();
}

QString PhoneTypeSuffix(const QStringList& types) {
    if (hasType(types, "work")) return QStringLiteral("раб.");
    if (hasType(types, "home")) return QStringLiteral("дом.");
    if (hasType(types, "cell") || hasType(types, "mobile") || hasType(types, "iphone")) return QStringLiteral("моб.");
    return QStringLiteral("тел.");
}

QString NameWithSuffix(const QString& name, const QString& suffix) {
    const QString tail = QStringLiteral(" (") + suffix + QLatin1Char(')');
    return name.left(kMaxEntryNameLength - tail.size()).trimmed() + tail;
}
