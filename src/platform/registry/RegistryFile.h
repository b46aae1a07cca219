// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFileReader.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Registry files in the form Windows' regedit writes and reads, so that keys can be
// carried between this program's hives and a Windows registry:
//   "Windows Registry Editor Version 5.00": written in UTF-16LE with a byte order
//     mark and CR LF line ends, as regedit does; read also in UTF-8;
//   "REGEDIT4": read in Windows-1251 (the bytes of hex(2) strings too), or all in
//     UTF-8 when the file begins with a UTF-8 byte order mark.
// A file holds key sections "[HKEY_CURRENT_USER\SOFTWARE\Zelvano]" followed by
// values: "name"="text", "name"=dword:0000000a, "name"=hex(2):25,00,... (an expand
// string), "name"=hex:... or hex(N):... (other types, kept as bytes), @= for the
// value without a name; "[-KEY]" deletes a key with everything under it and
// "name"=- deletes a value.

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
QString RootKeyName(RootKey root);

// The name of the key from its root: "HKEY_CURRENT_USER\SOFTWARE\Zelvano".
QString FullKeyText(RootKey root, const QString& path);

// The file regedit would write for the key with every key and value below it, keys
// in the order of their names, values in their own order. Empty when the key does
// not exist.
std::optional<QByteArray> ExportRegistryKey(const FullKeyName& key);

// Applies a registry file (ParseRegistryFile) as one transaction per root: either
// all of it is written or, on any failure, nothing. A malformed file fails before anything is written,
// with a ZelvanoError "line N: <what is wrong>"; a hive that cannot be written fails
// with "Failed to set data for ..." or "cannot write the registry of <root>", and a
// damaged one with a message naming its file.
void ImportRegistryFile(const QByteArray& content);
