// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reading a registry file (the forms RegistryFile.h describes) into what it asks
// for, without touching a hive.

// A key named from its root, as reg.exe and these files name it.
struct FullKeyName {
    RootKey root;
    QString path;  // from the root, with a leading backslash ("\" for the root itself)
};

// Parses "HKCU\SOFTWARE\Zelvano", "HKEY_LOCAL_MACHINE\Software" and the like (the
// root's letter case is ignored, a trailing backslash dropped). Empty for another
// root, or a path with an empty name or a name longer than 255 characters.
std::optional<FullKeyName> ParseFullKeyName(const QString& name);

// One thing a registry file asks for, with the line that asks it.
struct RegistryFileOperation {
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind;
    FullKeyName key;
    RegValue value;  // SetValue: the value; DeleteValue: its name
    int line;
};

// The file's operations in its order. A malformed file fails with a ZelvanoError
// "line N: <what is wrong>".
QList<RegistryFileOperation> ParseRegistryFile(const QByteArray& content);
