// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

// The program's registry: a tree of keys holding named, typed values, in two roots.
// On Linux each root is one SQLite database file (a hive):
//   HKEY_CURRENT_USER   $ZELVANO_REGISTRY_DIR, else $XDG_CONFIG_HOME/zelvano,
//                       else ~/.config/zelvano
//   HKEY_LOCAL_MACHINE  $ZELVANO_MACHINE_REGISTRY_DIR, else /var/lib/zelvano
// The folder is looked up again at every operation, so a test may point it elsewhere;
// the hive file is created on first use.
//
// Registry is an accessor in the manner of the Windows registry classes: set the
// root, open one key, read and write its values, close. Key and value names compare
// without regard to letter case (Cyrillic included) and keep the spelling they were
// created with. A path that begins with a backslash, or any path while no key is
// open, starts at the root; otherwise it is relative to the open key.
//
// Every write is committed to disk before it returns, and a second process that
// writes the same hive waits for the first instead of failing. Each operation sees
// what other processes have written up to that moment. A hive whose file or folder
// cannot be written can still be read; writing to it fails.
//
// A hive file that is there but is no sound hive (not a database, one that SQLite
// finds broken, or another program's database) is damaged: the registry never writes
// to it, nor replaces or mends it. Reading it finds nothing, and every write fails
// with DamagedHiveMessage, so that each program can name the file.

enum class RootKey { CurrentUser, LocalMachine };

namespace registry_detail {
class HiveAccess;
class WriteTransaction;
}  // namespace registry_detail

// Registry value types, numbered as on Windows. Values of types other than the three
// the program writes are kept as raw bytes (they arrive by import).
enum class RegType : int {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    MultiString = 7,
    QWord = 11,
};

// One value as stored: its name as spelt when first written, its type and its data.
struct RegValue {
    QString name;
    RegType type = RegType::None;  // None: there is no such value
    QString text;                  // String, ExpandString
    std::uint32_t number = 0;      // DWord
    QByteArray bytes;              // any other type

    bool exists() const { return type != RegType::None; }
    // The rules of reading one value: a missing string reads as the empty text; a
    // value of another type, and a missing integer, fail with
    // "Invalid data type for '<name>'" (the name as asked for).
    QString asString(const QString& askedName) const;
    std::int32_t asInteger(const QString& askedName) const;
};

// A subkey with some of its values, as Registry::readSubKeyValues gives them.
struct RegSubKeyValues {
    QString name;
    QList<RegValue> values;  // in the order asked for, named as asked; missing ones have type None
};

class Registry {
public:
    explicit Registry(RootKey root = RootKey::CurrentUser);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    RootKey rootKey() const { return root_; }

    // Opens a key with full access, creating it and its parents when canCreate.
    // False when the key is missing (and not to be created), when the path holds an
    // empty name or one longer than 255 characters, or when the hive cannot be written.
    bool openKey(const QString& key, bool canCreate);
    // Opens an existing key for reading; works on a hive that cannot be written.
    bool openKeyReadOnly(const QString& key);
    void closeKey();
    bool hasOpenKey() const { return currentKey_ != 0; }
    // Full path of the open key from the root, with a leading backslash and the
    // names as stored.
    QString currentPath() const { return currentPath_; }

    bool keyExists(const QString& key);
    // True when the key exists and could be opened with full access.
    bool keyExistsWithFullAccess(const QString& key);
    // Creates the key and its parents; true also when it exists already.
    bool createKey(const QString& key);
    // Deletes the key with every key and value under it. False when it does not
    // exist, is the root, or cannot be deleted.
    bool deleteKey(const QString& key);

    // Of the open key. Subkeys in order of their names, letter case ignored; values
    // in the order they were first written.
    QStringList getKeyNames() const;
    QStringList getValueNames() const;

    bool valueExists(const QString& name) const;
    RegType getDataType(const QString& name) const;  // None when missing
    // False when the value does not exist or cannot be deleted.
    bool deleteValue(const QString& name);

    // See RegValue::asString and asInteger for the failures.
    QString readString(const QString& name) const;
    std::int32_t readInteger(const QString& name) const;
    bool readBool(const QString& name) const { return readInteger(name) != 0; }

    // Without an open key, on a key opened read-only or deleted meanwhile, or on a
    // hive that cannot be written, fails with "Failed to set data for '<name>'".
    void writeString(const QString& name, const QString& value);
    void writeExpandString(const QString& name, const QString& value);
    void writeInteger(const QString& name, std::int32_t value);
    void writeBool(const QString& name, bool value) { writeInteger(name, value ? 1 : 0); }

    // Raw access for tools that copy values whatever their type.
    RegValue readValue(const QString& name) const;  // type None when missing
    QList<RegValue> readValues() const;             // every value, in order
    // Writes the value under value.name; same failures as writeString.
    void writeValue(const RegValue& value);

    // Every subkey of the open key with the named values of each, read at one moment
    // in one query: what a list of ten thousand entries needs, without opening each.
    // Subkeys in the order of getKeyNames.
    QList<RegSubKeyValues> readSubKeyValues(const QStringList& valueNames) const;

    // The hive file of a root, as it would be opened now.
    static QString hivePath(RootKey root);
    // Why the root's hive file is damaged (SQLite's words); empty when it is sound or
    // there is none. Looking creates nothing.
    static QString hiveDamage(RootKey root);

private:
    std::int64_t resolve(registry_detail::HiveAccess& access, const QString& key, bool create, QString* fullPath) const;
    bool open(const QString& key, bool canCreate, bool writable);

    RootKey root_;
    std::int64_t currentKey_ = 0;
    QString currentPath_;
    bool currentWritable_ = false;
};

// "Файл реестра <path> повреждён (<why>). ..." for a damaged hive of the root, saying
// that the program leaves it as it is and what the user can do; empty when the hive
// is not damaged.
QString DamagedHiveMessage(RootKey root);

// Fails with DamagedHiveMessage when the root's hive is damaged.
void RefuseDamagedHive(RootKey root);

// The failure of a write to the root that could not be made: DamagedHiveMessage when
// the hive is damaged, otherwise "Failed to set data for '<name>'".
[[noreturn]] void FailRegistryWrite(RootKey root, const QString& name);

// For tests that stop a process in the middle of a change: the hook runs after every
// statement that changes a hive and after every commit, on the writing thread.
void SetRegistryWritePointHook(void (*hook)());

// Calls visit with an accessor open (for reading) on the key that reg has open, and
// then on every key below it, depth first, subkeys in the order of getKeyNames.
void ForEachKeyInTree(const Registry& reg, const std::function<void(Registry&)>& visit);

// Makes every write to one root, by any accessor of this thread, one transaction:
// nothing is on disk until commit(), and all of it is undone if the transaction
// ends without one. Other processes wait for it to end before they write.
class RegistryTransaction {
public:
    explicit RegistryTransaction(RootKey root);
    ~RegistryTransaction();
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    // False when the hive cannot be written (no transaction was begun).
    bool active() const;
    // True when everything was committed.
    bool commit();

private:
    std::unique_ptr<registry_detail::HiveAccess> access_;
    std::unique_ptr<registry_detail::WriteTransaction> transaction_;
};
