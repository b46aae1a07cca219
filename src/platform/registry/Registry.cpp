// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/Registry.h"

#include "platform/ZelvanoError.h"
#include "platform/registry/RegistryHive.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

using namespace registry_detail;

namespace {

// Stores a tree of named keys and typed values in SQLite tables, keys and vals, and finds every
// name by its folded form. A key path is split into names and walked row by row from the root or
// from the open key, and the row id it reaches is what an accessor remembers as its open key, with
// 0 meaning none. Later reads and writes go by that id through a HiveAccess built for the one
// operation, so an open key may have been deleted in between. Creating keys and writing values run
// inside a WriteTransaction and count only once it has committed.
constexpr int kMaxKeyNameLength = 255;

// An empty variable counts as unset. With XDG_CONFIG_HOME=/tmp/c the folder is /tmp/c/zelvano,
// while ZELVANO_REGISTRY_DIR is taken as it stands, with no subfolder added.
QString hiveDirectory(RootKey root) {
    if (root == RootKey::CurrentUser) {
        const QString dir = qEnvironmentVariable("ZELVANO_REGISTRY_DIR");
        if (!dir.isEmpty()) return dir;
        const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (!xdg.isEmpty()) return xdg + QStringLiteral("/zelvano");
        return QDir::homePath() + QStringLiteral("/.config/zelvano");
    }
    const QString dir = qEnvironmentVariable("ZELVANO_MACHINE_REGISTRY_DIR");
    return dir.isEmpty() ? QStringLiteral("/var/lib/zelvano") : dir;
}

// Splits a key path into its names. Leading and trailing backslashes are dropped;
// an empty name inside the path or a name over 255 characters makes it invalid.
bool splitPath(const QString& key, QStringList* names) {
    // "\A\B\" gives A and B; "A\\B", with two backslashes in the middle, gives an empty name and
    // is refused.
    QString path = key;
    while (path.startsWith(QLatin1Char('\\'))) path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\'))) path.chop(1);
    names->clear();
    // No names is a valid path: walk then stays where it starts, on the root for "\" and on the
    // open key for "". Splitting an empty string would give one empty name, which the check below
    // refuses.
    if (path.isEmpty()) return true;
    *names = path.split(QLatin1Char('\\'));
    for (const QString& n : *names)
        if (n.isEmpty() || n.size() > kMaxKeyNameLength) return false;
    return true;
}

[[noreturn]] void failInvalidType(const QString& name) {
    throw ZelvanoError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

[[noreturn]] void failGetData(const QString& name) {
    throw ZelvanoError(QStringLiteral("Failed to get data for '%1'").arg(name));
}

bool isText(RegType type) { return type == RegType::String || type == RegType::ExpandString; }

// The value in columns first (type) and first + 1 (data) of a row.
RegValue valueFromRow(const Query& row, int first, const QString& name) {
    RegValue value;
    value.name = name;
    // A left join without a match gives a null type. The result then keeps type None, so exists()
    // is false, but still carries the name.
    if (row.isNull(first)) return value;
    value.type = static_cast<RegType>(row.integer(first));
    // The type decides which one field is filled, and the others keep their defaults. writeValue
    // chooses the field to store by the same rule, so the two must change together.
    if (isText(value.type))
        value.text = row.text(first + 1);
    else if (value.type == RegType::DWord)
        value.number = static_cast<std::uint32_t>(row.integer(first + 1));
    else
        value.bytes = row.blob(first + 1);
    return value;
}

bool keyRowExists(HiveConnection& c, std::int64_t id) {
    Query q(c, "SELECT 1 FROM keys WHERE id = ?1");
    return q.bind(1, id).next();
}

// Follows the names from the key start; creates the missing ones when create.
// Returns the id reached, or 0; appends the stored names to *path.
std::int64_t walk(HiveConnection& c, std::int64_t start, const QStringList& names, bool create, QString* path) {
    // The open key may have been deleted since its id was remembered. With an empty list of names
    // the loop below looks nothing up, so without this check the stale id would be returned as
    // found.
    if (start != kRootId && !keyRowExists(c, start)) return 0;
    std::int64_t id = start;
    for (const QString& name : names) {
        // The fold finds the row whatever the letter case asked for, and the name is read back so
        // that the path shows the stored spelling.
        Query child(c, "SELECT id, name FROM keys WHERE parent = ?1 AND fold = ?2");
        if (child.bind(1, id).bind(2, foldName(name)).next()) {
            id = child.integer(0);
            *path += QLatin1Char('\\') + child.text(1);
            continue;
        }
        // *path keeps the names found up to here, so a caller that walks again must reset it
        // first.
        if (!create) return 0;
        Query insert(c, "INSERT INTO keys(parent, name, fold) VALUES (?1, ?2, ?3)");
        if (!insert.bind(1, id).bind(2, name).bind(3, foldName(name)).run()) return 0;
        // The new row becomes the parent of the next name. The id is the connection's latest
        // insert, so it has to be read before anything else is inserted there.
        id = sqlite3_last_insert_rowid(c.db());
        *path += QLatin1Char('\\') + name;
    }
    return id;
}

}  // namespace

QString RegValue::asString(const QString& askedName) const {
    if (!exists()) return QString();
    if (!isText(type)) failInvalidType(askedName);
    return text;
}

// A missing value has type None and so fails here too, unlike in asString. The cast restores
// negative numbers: -1 is stored as 4294967295 and comes back as -1.
std::int32_t RegValue::asInteger(const QString& askedName) const {
    if (type != RegType::DWord) failInvalidType(askedName);
    return static_cast<std::int32_t>(number);
}

Registry::Registry(RootKey root) : root_(root) {}

Registry::~Registry() = default;

QString Registry::hivePath(RootKey root) {
    return hiveDirectory(root) + (root == RootKey::CurrentUser ? QStringLiteral("/HKEY_CURRENT_USER.hive")
                                                               : QStringLiteral("/HKEY_LOCAL_MACHINE.hive"));
}

QString Registry::hiveDamage(RootKey root) {
    // Using a hive creates its file, so a missing file is answered before a HiveAccess is built.
    if (!QFileInfo::exists(hivePath(root))) return QString();
    const HiveAccess access(root);
    return access.damage();
}

QString DamagedHiveMessage(RootKey root) {
    const QString damage = Registry::hiveDamage(root);
    if (damage.isEmpty()) return QString();
    return QStringLiteral(
               "Файл реестра %1 повреждён (%2). Zelvano не пишет в него и не исправляет его, так что настройки и "
               "записная книжка не сохраняются: восстановите файл из резервной копии или удалите его, чтобы начать "
               "с пустого реестра")
        .arg(QDir::toNativeSeparators(Registry::hivePath(root)), damage);
}

void RefuseDamagedHive(RootKey root) {
    const QString message = DamagedHiveMessage(root);
    if (!message.isEmpty()) throw ZelvanoError(message);
}

// The hive is examined for damage only once a write has failed, so successful writes don't pay for
// it. The damage message takes precedence and leaves out the value's name.
void FailRegistryWrite(RootKey root, const QString& name) {
    const QString damaged = DamagedHiveMessage(root);
    throw ZelvanoError(damaged.isEmpty() ? QStringLiteral("Failed to set data for '%1'").arg(name) : damaged);
}

std::int64_t Registry::resolve(HiveAccess& access, const QString& key, bool create, QString* fullPath) const {
    QStringList names;
    if (!splitPath(key, &names)) return 0;
    // Reading needs just an available hive; creating needs a writable one, even when the key turns
    // out to exist.
    if (!access.available() || (create && !access.writable())) return 0;
    // With \A open, "B" starts at the id of A and gives \A\B, while "\B" starts at the root and
    // gives \B.
    const bool relative = !key.startsWith(QLatin1Char('\\')) && currentKey_ != 0;
    const std::int64_t start = relative ? currentKey_ : kRootId;
    const QString base = relative ? currentPath_ : QString();
    auto& c = access.connection();

    QString path = base;
    // The first walk creates nothing, so a path that exists already is found without taking the
    // write lock.
    std::int64_t id = walk(c, start, names, false, &path);
    if (id == 0 && create) {
        // Look again under the write lock: another process may have made part of the
        // path meanwhile.
        WriteTransaction tx(c);
        // The first walk may have appended names it found. If \A exists and \A\B is wanted, path
        // already holds \A, and the second walk would turn it into \A\A\B.
        path = base;
        id = tx.ok() ? walk(c, start, names, true, &path) : 0;
        // Ids of rows that were not committed must not get out, so a failed commit reports no key.
        if (id != 0 && !tx.commit()) id = 0;
    }
    if (fullPath) *fullPath = path.isEmpty() ? QStringLiteral("\\") : path;
    return id;
}

// The fields change only after the path has been resolved, so a failed open leaves the previous
// key open. The writable check comes first: full access is refused on a read-only hive even for a
// key that exists.
bool Registry::open(const QString& key, bool canCreate, bool writable) {
    HiveAccess access(root_);
    if (writable && !access.writable()) return false;
    QString path;
    const std::int64_t id = resolve(access, key, canCreate, &path);
    if (id == 0) return false;
    currentKey_ = id;
    currentPath_ = path;
    currentWritable_ = writable;
    return true;
}

bool Registry::openKey(const QString& key, bool canCreate) { return open(key, canCreate, true); }

bool Registry::openKeyReadOnly(const QString& key) { return open(key, false, false); }

void Registry::closeKey() {
    currentKey_ = 0;
    currentPath_.clear();
    currentWritable_ = false;
}

bool Registry::keyExists(const QString& key) {
    HiveAccess access(root_);
    return resolve(access, key, false, nullptr) != 0;
}

bool Registry::keyExistsWithFullAccess(const QString& key) {
    HiveAccess access(root_);
    return access.writable() && resolve(access, key, false, nullptr) != 0;
}

bool Registry::createKey(const QString& key) {
    HiveAccess access(root_);
    return resolve(access, key, true, nullptr) != 0;
}

// Deleting the open key, or one above it, does not close it here: currentKey_ keeps the old id,
// under which later reads find nothing.
bool Registry::deleteKey(const QString& key) {
    HiveAccess access(root_);
    if (!access.writable()) return false;
    const std::int64_t id = resolve(access, key, false, nullptr);
    if (id == 0 || id == kRootId) return false;
    // The foreign keys cascade the deletion to every key and value below.
    Query remove(access.connection(), "DELETE FROM keys WHERE id = ?1");
    // SQLite does not count rows removed by a cascade, so the count tells just whether the key's
    // own row went. It is 0 when another process deleted the key after the lookup, and the result
    // is then false.
    return remove.bind(1, id).run() && sqlite3_changes(access.connection().db()) > 0;
}

QStringList Registry::getKeyNames() const {
    QStringList names;
    if (currentKey_ == 0) return names;
    HiveAccess access(root_);
    if (!access.available()) return names;
    Query q(access.connection(), "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold");
    q.bind(1, currentKey_);
    while (q.next()) names.append(q.text(0));
    return names;
}

// Reads the data of every value as well, since it goes through readValues.
QStringList Registry::getValueNames() const {
    QStringList names;
    for (const RegValue& value : readValues()) names.append(value.name);
    return names;
}

QList<RegValue> Registry::readValues() const {
    QList<RegValue> values;
    if (currentKey_ == 0) return values;
    HiveAccess access(root_);
    if (!access.available()) return values;
    // The ids follow the order of insertion, and writeValue updates an existing row in place, so
    // rewriting a value does not move it.
    Query q(access.connection(), "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
    q.bind(1, currentKey_);
    while (q.next()) values.append(valueFromRow(q, 1, q.text(0)));
    return values;
}

RegValue Registry::readValue(const QString& name) const {
    RegValue missing;
    missing.name = name;
    if (currentKey_ == 0) return missing;
    HiveAccess access(root_);
    if (!access.available()) return missing;
    Query q(access.connection(), "SELECT name, type, data FROM vals WHERE key = ?1 AND fold = ?2");
    // A value that is found carries its stored spelling; a missing one carries the name as asked.
    if (q.bind(1, currentKey_).bind(2, foldName(name)).next()) return valueFromRow(q, 1, q.text(0));
    // next() is false both for no row and for an error. Without this check a failed read would
    // pass for a missing value, and readString would return an empty text.
    if (q.failed()) failGetData(name);
    return missing;
}

RegType Registry::getDataType(const QString& name) const { return readValue(name).type; }

// Goes through readValue, so a failed query throws instead of answering false.
bool Registry::valueExists(const QString& name) const { return readValue(name).exists(); }

QString Registry::readString(const QString& name) const { return readValue(name).asString(name); }

std::int32_t Registry::readInteger(const QString& name) const { return readValue(name).asInteger(name); }

bool Registry::deleteValue(const QString& name) {
    if (currentKey_ == 0 || !currentWritable_) return false;
    HiveAccess access(root_);
    if (!access.writable()) return false;
    Query remove(access.connection(), "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    return remove.bind(1, currentKey_).bind(2, foldName(name)).run() && sqlite3_changes(access.connection().db()) > 0;
}

void Registry::writeValue(const RegValue& value) {
    const QString& name = value.name;
    if (currentKey_ == 0 || !currentWritable_ || !value.exists()) FailRegistryWrite(root_, name);
    HiveAccess access(root_);
    if (!access.writable()) FailRegistryWrite(root_, name);
    auto& c = access.connection();
    // The update and the insert that may follow form one step. Otherwise another process could add
    // the same name between them.
    WriteTransaction tx(c);
    if (!tx.ok()) FailRegistryWrite(root_, name);
    // A DWord is widened without its sign, so ffffffff is stored as 4294967295 and not as -1. The
    // index is 4 in both statements, which is why the insert binds the name last, as ?5.
    const auto bindData = [&value](Query& q, int index) {
        if (isText(value.type))
            q.bind(index, value.text);
        else if (value.type == RegType::DWord)
            q.bind(index, std::int64_t{value.number});
        else
            q.bind(index, value.bytes);
    };
    // An existing value keeps its row, and so its name and its place in the order.
    Query update(c, "UPDATE vals SET type = ?3, data = ?4 WHERE key = ?1 AND fold = ?2");
    update.bind(1, currentKey_).bind(2, foldName(name)).bind(3, static_cast<std::int64_t>(value.type));
    bindData(update, 4);
    if (!update.run()) FailRegistryWrite(root_, name);
    // No row changed means that the key has no value of this name yet.
    if (sqlite3_changes(c.db()) == 0) {
        // Fails on a key that was deleted meanwhile: the foreign key finds no owner.
        Query insert(c, "INSERT INTO vals(key, fold, type, data, name) VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.bind(1, currentKey_).bind(2, foldName(name)).bind(3, static_cast<std::int64_t>(value.type));
        bindData(insert, 4);
        insert.bind(5, name);
        if (!insert.run()) FailRegistryWrite(root_, name);
    }
    if (!tx.commit()) FailRegistryWrite(root_, name);
}

void Registry::writeString(const QString& name, const QString& value) {
    writeValue({name, RegType::String, value, 0, {}});
}

void Registry::writeExpandString(const QString& name, const QString& value) {
    writeValue({name, RegType::ExpandString, value, 0, {}});
}

void Registry::writeInteger(const QString& name, std::int32_t value) {
    writeValue({name, RegType::DWord, {}, static_cast<std::uint32_t>(value), {}});
}

// Each name asked for adds one left join, so a subkey that lacks the value still gives a row. For
// two names the columns are 0 for the subkey, 1 and 2 for the first value, 3 and 4 for the second;
// the parameters are ?1 for the parent and ?2 and ?3 for the folded names. SQLite joins at most 64
// tables, which limits the list to 63 names.
QList<RegSubKeyValues> Registry::readSubKeyValues(const QStringList& valueNames) const {
    QList<RegSubKeyValues> result;
    if (currentKey_ == 0) return result;
    HiveAccess access(root_);
    if (!access.available()) return result;
    std::string sql = "SELECT k.name";
    std::string joins;
    for (int i = 0; i < valueNames.size(); ++i) {
        const std::string v = "v" + std::to_string(i);
        sql += ", " + v + ".type, " + v + ".data";
        // Only generated aliases and parameter numbers enter the SQL text; the names themselves
        // are bound below.
        joins += " LEFT JOIN vals " + v + " ON " + v + ".key = k.id AND " + v + ".fold = ?" + std::to_string(i + 2);
    }
    sql += " FROM keys k" + joins + " WHERE k.parent = ?1 ORDER BY k.fold";
    Query q(access.connection(), sql);
    q.bind(1, currentKey_);
    for (int i = 0; i < valueNames.size(); ++i) q.bind(i + 2, foldName(valueNames[i]));
    while (q.next()) {
        RegSubKeyValues& key = result.emplace_back();
        key.name = q.text(0);
        key.values.reserve(valueNames.size());
        for (int i = 0; i < valueNames.size(); ++i) key.values.append(valueFromRow(q, 1 + 2 * i, valueNames[i]));
    }
    return result;
}

namespace {

void visitTree(RootKey root, const QString& path, const std::function<void(Registry&)>& visit) {
    Registry at(root);
    if (!at.openKeyReadOnly(path)) return;  // deleted meanwhile
    visit(at);
    // The root's path is "\" and would give its children two leading backslashes, so it is
    // replaced by an empty one.
    const QString parent = at.currentPath() == QStringLiteral("\\") ? QString() : at.currentPath();
    // The names are read after visit has run, so subkeys it added or removed are taken into
    // account. The list is complete before the recursion starts, so no query stays open while
    // deeper keys are visited.
    for (const QString& name : at.getKeyNames()) visitTree(root, parent + QLatin1Char('\\') + name, visit);
}

}  // namespace

void ForEachKeyInTree(const Registry& reg, const std::function<void(Registry&)>& visit) {
    if (reg.hasOpenKey()) visitTree(reg.rootKey(), reg.currentPath(), visit);
}

RegistryTransaction::RegistryTransaction(RootKey root) : access_(std::make_unique<HiveAccess>(root)) {
    if (!access_->writable()) return;
    transaction_ = std::make_unique<WriteTransaction>(access_->connection());
    // A transaction that did not begin is dropped, so that a null pointer alone tells active() and
    // commit() that there is none.
    if (!transaction_->ok()) transaction_.reset();
}

// Members are destroyed in reverse order of declaration: the transaction ends first, while access_
// still holds the connection it uses.
RegistryTransaction::~RegistryTransaction() = default;

bool RegistryTransaction::active() const { return transaction_ != nullptr; }

bool RegistryTransaction::commit() {
    if (!transaction_) return false;
    const bool committed = transaction_->commit();
    // The transaction is over whether or not the commit succeeded: active() is false from here on,
    // and a second commit() returns false.
    transaction_.reset();
    return committed;
}
