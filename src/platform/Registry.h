#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The program's registry: a tree of keys holding named, typed values, in two roots.
// On Linux each root is one SQLite database file (a hive):
//   HKEY_CURRENT_USER   $ZELVANO_REGISTRY_DIR, else $XDG_CONFIG_HOME/zelvano,
//                       else ~/.config/zelvano
//   HKEY_LOCAL_MACHINE  $ZELVANO_MACHINE_REGISTRY_DIR, else /var/lib/zelvano
// The directory is looked up again at every open, so a test may point it elsewhere.
//
// Registry is an accessor in the manner of the Windows registry classes: set the
// root, open one key, read and write its values, close. Key and value names compare
// without regard to letter case (Cyrillic included) and keep the spelling they were
// created with. A path that begins with a backslash, or any path while no key is
// open, starts at the root; otherwise it is relative to the open key.

enum class RootKey { CurrentUser, LocalMachine };

// Registry value types, numbered as on Windows.
enum class RegType : int { None = 0, String = 1, ExpandString = 2, Binary = 3, DWord = 4, MultiString = 7 };

class RegistryHive;

class Registry {
public:
    explicit Registry(RootKey root = RootKey::CurrentUser);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void setRootKey(RootKey root);  // closes the open key
    RootKey rootKey() const { return root_; }

    // Opens a key with full access, creating it and its parents when canCreate.
    // False when the key is missing (and not to be created) or cannot be opened with
    // full access (the hive cannot be written).
    bool openKey(const QString& key, bool canCreate);
    // Opens an existing key for reading; works on a hive that cannot be written.
    bool openKeyReadOnly(const QString& key);
    void closeKey();
    bool hasOpenKey() const { return currentKey_ != 0; }
    // Full path of the open key from the root, with a leading backslash.
    QString currentPath() const { return currentPath_; }

    bool keyExists(const QString& key);
    // True when the key exists and could be opened with full access.
    bool keyExistsWithFullAccess(const QString& key);
    bool createKey(const QString& key);
    // Deletes the key with every key and value under it. False when it does not exist
    // or cannot be deleted.
    bool deleteKey(const QString& key);

    // Of the open key. Subkeys in order of their names, letter case ignored; values
    // in the order they were first written.
    QStringList getKeyNames() const;
    QStringList getValueNames() const;
    bool hasSubKeys() const;

    bool valueExists(const QString& name) const;
    RegType getDataType(const QString& name) const;  // None when missing
    bool deleteValue(const QString& name);

    // A missing string value reads as the empty text; a value of another type fails
    // with "Invalid data type for '<name>'".
    QString readString(const QString& name) const;
    // A missing value or one of another type fails with "Invalid data type for '<name>'".
    std::int32_t readInteger(const QString& name) const;
    bool readBool(const QString& name) const { return readInteger(name) != 0; }

    // Each write is committed before it returns. Without an open key, or on a hive
    // that cannot be written, fails with "Failed to set data for '<name>'".
    void writeString(const QString& name, const QString& value);
    void writeExpandString(const QString& name, const QString& value);
    void writeInteger(const QString& name, std::int32_t value);
    void writeBool(const QString& name, bool value) { writeInteger(name, value ? 1 : 0); }

    // The hive file of a root, as it would be opened now.
    static QString hivePath(RootKey root);

private:
    std::shared_ptr<RegistryHive> hive() const;
    void writeValue(const QString& name, RegType type, const QString& text, std::int64_t number);
    // The id of the key named by the path, or 0; creates missing keys when create.
    std::int64_t resolve(const QString& key, bool create, QString* fullPath) const;

    RootKey root_;
    std::int64_t currentKey_ = 0;
    QString currentPath_;
    bool currentWritable_ = false;
};
