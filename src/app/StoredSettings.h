// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class Registry;

// What zelvano-send reads of the program's registry. Nothing here creates a hive, a
// key or a value: a tool that only reads must leave no trace.

// The settings key opened for reading; nothing when there is no user hive or no key.
std::unique_ptr<Registry> OpenStoredSettings();

// An address book entry as the window's send takes it.
struct StoredRecipient {
    QString name;  // as the entry's key spells it, which is how the window shows it
    QString phone;
    int operatorCode = 0;
};

// The entry of that name, letter case ignored. One that does not exist, has no Phone
// or an empty one, an Operator that is no code from 1 to 14, or a number that breaks
// the rules of its operator, is a ZelvanoError naming the entry and what is wrong.
StoredRecipient ReadStoredRecipient(const QString& name);
