#include "gateways/GatewayCatalogue.h"

#include "platform/ZelvanoError.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

// The id a broken file claims, so that the address book entries it was meant for can
// be told why it is not there.
int claimedId(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    try {
        const JsonValue root = ParseJson(QString::fromUtf8(file.read(kGatewayFileMaxBytes)));
        const JsonValue* id = root.member(QStringLiteral("id"));
        bool ok = false;
        const int value = id && id->type == JsonValue::Type::Number ? id->text.toInt(&ok) : 0;
        if (ok && IsUserGatewayId(value)) return value;
    } catch (const JsonSyntaxError&) {
    }
    return 0;
}

}  // namespace

QString GatewayFileEntry::problemText() const {
    if (problem.line == 0) return QStringLiteral("%1: %2").arg(fileName, problem.reason);
    return QStringLiteral("%1, строка %2, столбец %3: %4")
        .arg(fileName)
        .arg(problem.line)
        .arg(problem.column)
        .arg(problem.reason);
}

QString GatewayCatalogue::DefaultFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg) + QStringLiteral("/zelvano/gateways");
}

GatewayCatalogue GatewayCatalogue::Load(const QString& folder) {
    GatewayCatalogue catalogue;
    catalogue.folder_ = folder;
    const QDir dir(folder);
    // An unreadable file is listed too, as broken: none is left out without a word.
    const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    QHash<int, QStringList> filesOfId;
    for (const QString& name : names) {
        GatewayFileResult read = ReadGatewayFile(dir.filePath(name));
        const int id = read.gateway ? read.gateway->id : claimedId(dir.filePath(name));
        if (read.gateway) filesOfId[id].append(name);
        catalogue.entries_.append({name, id, std::move(read.gateway), read.problem});
    }
    for (GatewayFileEntry& entry : catalogue.entries_) {
        if (!entry.gateway) continue;
        const QStringList& sharing = filesOfId.value(entry.gateway->id);
        if (sharing.size() < 2) continue;
        QStringList others = sharing;
        others.removeAll(entry.fileName);
        entry.problem.reason = QStringLiteral("номер %1 занят также шлюзом из %2")
                                   .arg(entry.gateway->id)
                                   .arg(others.join(QStringLiteral(", ")));
        entry.gateway.reset();
    }
    return catalogue;
}

const UserGateway* GatewayCatalogue::Find(int id) const {
    for (const GatewayFileEntry& entry : entries_)
        if (entry.gateway && entry.gateway->id == id) return &*entry.gateway;
    return nullptr;
}

const GatewayFileEntry* GatewayCatalogue::BrokenWithId(int id) const {
    for (const GatewayFileEntry& entry : entries_)
        if (!entry.gateway && entry.id == id) return &entry;
    return nullptr;
}

const UserGateway& GatewayCatalogue::Lookup(const QString& idOrName) const {
    bool isNumber = false;
    const int id = idOrName.toInt(&isNumber);
    if (isNumber) {
        if (const UserGateway* found = Find(id)) return *found;
        if (const GatewayFileEntry* broken = BrokenWithId(id))
            throw ZelvanoError(QStringLiteral("Шлюз %1 не загружен: %2").arg(id).arg(broken->problemText()));
        throw ZelvanoError(QStringLiteral("Шлюза с номером %1 нет в %2").arg(idOrName, folder_));
    }
    const UserGateway* match = nullptr;
    for (const GatewayFileEntry& entry : entries_) {
        if (!entry.gateway || entry.gateway->name.compare(idOrName, Qt::CaseInsensitive) != 0) continue;
        if (match)
            throw ZelvanoError(QStringLiteral("Шлюзов с именем «%1» несколько (%2 и %3): укажите номер")
                                   .arg(idOrName)
                                   .arg(match->id)
                                   .arg(entry.gateway->id));
        match = &*entry.gateway;
    }
    if (!match) throw ZelvanoError(QStringLiteral("Шлюза «%1» нет в %2").arg(idOrName, folder_));
    return *match;
}
