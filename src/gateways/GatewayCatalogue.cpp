// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewayCatalogue.h"

#include "platform/EscapeControls.h"
#include "platform/ReadSmallFile.h"
#include "platform/ZelvanoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

// Why the folder cannot be listed, or empty; a folder that is not there holds no
// gateway yet, which is no problem.
QString folderReason(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        // Kept at once, since the file check below may overwrite errno.
        const int error = errno;
        // stat follows links, so a link to a missing folder gives ENOENT too. That one is
        // reported, while a path with nothing at it counts as an empty catalogue.
        if (error == ENOENT && !QFileInfo(folder).isSymLink()) return {};
        return FileErrorText(folder, error);
    }
    if (!S_ISDIR(status.st_mode)) return QStringLiteral("это не папка");
    // Listing needs the right to read, opening its files the right to enter.
    if (::access(path.constData(), R_OK | X_OK) != 0) return FileErrorText(folder, errno);
    return {};
}

}  // namespace

QString GatewayFileEntry::problemText() const {
    const QString file = EscapeControls(fileName);
    const QString reason = EscapeControls(problem.reason);
    if (problem.line == 0) return QStringLiteral("%1: %2").arg(file, reason);
    return QStringLiteral("%1, строка %2, столбец %3: %4").arg(file).arg(problem.line).arg(problem.column).arg(reason);
}

// An empty XDG_CONFIG_HOME counts as unset. With /cfg in it the folder is /cfg/zelvano/gateways.
QString GatewayCatalogue::DefaultFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg) + QStringLiteral("/zelvano/gateways");
}

// Works in two passes: the first reads every file and groups the entries by number, the second
// withdraws the gateways whose number is shared. A folder that cannot be listed gives a catalogue
// with a reason and no entries, not an exception.
GatewayCatalogue GatewayCatalogue::Load(const QString& folder) {
    GatewayCatalogue catalogue;
    catalogue.folder_ = folder;
    catalogue.folderReason_ = folderReason(folder);
    if (!catalogue.folderReason_.isEmpty()) return catalogue;
    const QDir dir(folder);
    // Every entry of the name, not the files alone: a folder, a link that leads nowhere
    // or in a circle, or a pipe is listed as broken, not left out without a word. An
    // unreadable file is listed too.
    const QStringList names = dir.entryList({QStringLiteral("*.json")},
                                            QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QHash<int, QList<qsizetype>> entriesOfId;
    for (const QString& name : names) {
        GatewayFileResult read = ReadGatewayFile(dir.filePath(name));
        // A broken file still counts under the number it claims. 0 stands for no known number and
        // is not grouped, so such files do not clash with each other. The id is taken before the
        // gateway is moved from.
        const int id = read.gateway ? read.gateway->id : read.claimedId;
        if (id != 0) entriesOfId[id].append(catalogue.entries_.size());
        catalogue.entries_.append({name, id, std::move(read.gateway), read.problem});
    }
    // Remembers which files loaded before the loop below resets any. If a.json and b.json both
    // hold 7, a.json is reset first, yet the message for b.json must not mark a.json as a file
    // with an error.
    QList<bool> loaded;
    for (const GatewayFileEntry& entry : catalogue.entries_) loaded.append(entry.gateway.has_value());
    for (qsizetype at = 0; at < catalogue.entries_.size(); ++at) {
        GatewayFileEntry& entry = catalogue.entries_[at];
        const QList<qsizetype> sharing = entriesOfId.value(entry.id);
        // A broken entry keeps its own reason but still counts as a sharer: a good file with
        // number 7 is withdrawn when a broken one claims 7 as well.
        if (!entry.gateway || sharing.size() < 2) continue;
        QStringList others;
        for (const qsizetype other : sharing)
            if (other != at)
                others.append(EscapeControls(catalogue.entries_.at(other).fileName) +
                              (loaded.at(other) ? QString() : QStringLiteral(" (файл с ошибкой)")));
        entry.problem.reason =
            QStringLiteral("номер %1 занят также шлюзом из %2").arg(entry.id).arg(others.join(QStringLiteral(", ")));
        // Without its gateway the entry is passed over by Find, while the id it keeps lets
        // BrokenWithId explain the clash.
        entry.gateway.reset();
    }
    return catalogue;
}

QString GatewayCatalogue::folderProblem() const {
    if (folderReason_.isEmpty()) return {};
    return QStringLiteral("Не удаётся прочитать папку шлюзов %1: %2").arg(EscapeControls(folder_), folderReason_);
}

// Goes from the surest cause to the vaguest: the folder, a broken file claiming this number, then
// plain absence. The last adds only broken files of unknown number: when 7 is sought, one claiming
// 9 is not mentioned.
QString GatewayCatalogue::missingText(int id) const {
    if (!folderReason_.isEmpty())
        return QStringLiteral("Шлюз %1 не загружен: не удаётся прочитать папку шлюзов %2: %3")
            .arg(id)
            .arg(EscapeControls(folder_), folderReason_);
    if (const GatewayFileEntry* broken = BrokenWithId(id))
        return QStringLiteral("Шлюз %1 не загружен: %2").arg(id).arg(broken->problemText());
    return QStringLiteral("Шлюза с номером %1 нет в папке %2").arg(id).arg(EscapeControls(folder_)) +
           brokenFilesNote([](const GatewayFileEntry& entry) { return entry.id == 0; });
}

// Gives an empty string when no broken file qualifies, so callers append the result
// unconditionally.
QString GatewayCatalogue::brokenFilesNote(const std::function<bool(const GatewayFileEntry&)>& mayHoldIt) const {
    QStringList files;
    for (const GatewayFileEntry& entry : entries_)
        if (!entry.gateway && mayHoldIt(entry)) files.append(entry.problemText());
    if (files.isEmpty()) return {};
    return (files.size() == 1 ? QStringLiteral("; возможно, он в файле с ошибкой: ")
                              : QStringLiteral("; возможно, он в одном из файлов с ошибками: ")) +
           files.join(QStringLiteral("; "));
}

// At most one entry can match, since Load withdraws shared numbers. The pointer leads into
// entries_, so it lasts no longer than the catalogue's entries do.
const UserGateway* GatewayCatalogue::Find(int id) const {
    for (const GatewayFileEntry& entry : entries_)
        if (entry.gateway && entry.gateway->id == id) return &*entry.gateway;
    return nullptr;
}

// When several broken files share the number, the first by file name is returned.
const GatewayFileEntry* GatewayCatalogue::BrokenWithId(int id) const {
    for (const GatewayFileEntry& entry : entries_)
        if (!entry.gateway && entry.id == id) return &entry;
    return nullptr;
}

// Text that parses as an int is looked up as a number alone: a gateway named "12" is not found by
// that name. The reference returned points into the catalogue.
const UserGateway& GatewayCatalogue::Lookup(const QString& idOrName) const {
    bool isNumber = false;
    const int id = idOrName.toInt(&isNumber);
    if (isNumber) {
        if (const UserGateway* found = Find(id)) return *found;
        throw ZelvanoError(missingText(id));
    }
    const UserGateway* match = nullptr;
    for (const GatewayFileEntry& entry : entries_) {
        // Case is ignored, so names differing only in case are ambiguous. The scan goes on past
        // the first match to find a second, and the error then gives both numbers.
        if (!entry.gateway || entry.gateway->name.compare(idOrName, Qt::CaseInsensitive) != 0) continue;
        if (match)
            throw ZelvanoError(QStringLiteral("Шлюзов с именем «%1» несколько (%2 и %3): укажите номер")
                                   .arg(idOrName)
                                   .arg(match->id)
                                   .arg(entry.gateway->id));
        match = &*entry.gateway;
    }
    if (match) return *match;
    // Checked before absence is claimed, since a folder that could not be listed leaves no entries
    // to search.
    if (!folderReason_.isEmpty())
        throw ZelvanoError(QStringLiteral("Шлюз «%1» не загружен: не удаётся прочитать папку шлюзов %2: %3")
                               .arg(idOrName, EscapeControls(folder_), folderReason_));
    // A broken file's name is not known: any of them may be the one.
    throw ZelvanoError(QStringLiteral("Шлюза «%1» нет в папке %2").arg(idOrName, EscapeControls(folder_)) +
                       brokenFilesNote([](const GatewayFileEntry&) { return true; }));
}
