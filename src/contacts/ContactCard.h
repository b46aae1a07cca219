// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One contact as a vCard or a CSV row holds it, before anything is decided about where
// it goes in the address book.

struct ContactPhone {
    QString number;     // as the file wrote it ("+7 (916) 123-45-67")
    QStringList types;  // its TYPE values (or the CSV column's kind), lower case: "cell", "work", "home", "voice", "fax"

    bool operator==(const ContactPhone&) const = default;
};

struct ContactCard {
    QString name;  // FN, else N joined as "Given Family", else ORG; a CSV row's name column(s)
    QList<ContactPhone> phones;  // in the file's order
    QStringList categories;      // CATEGORIES, or the CSV groups column split
    // The OperatorCode our own export wrote beside the number (X-ZELVANO-OPERATOR, or the
    // CSV column "Оператор"), so that an exported book comes back as it was.
    std::optional<int> operatorCode;
    int line = 0;  // the file's line (1-based) where the card or row begins

    bool operator==(const ContactCard&) const = default;
};
