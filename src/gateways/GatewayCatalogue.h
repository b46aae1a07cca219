// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/GatewayFile.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One file of the gateways folder: its gateway, or why it is refused.
struct GatewayFileEntry {
    QString fileName;
    int id = 0;                          // the id the file claims, also when broken; 0 when it names none
    std::optional<UserGateway> gateway;  // empty when the file is broken
    GatewayFileProblem problem;

    // "file.json, строка 3, столбец 14: reason", for a broken file, with its control
    // characters escaped (EscapeControls), so that it shows as one line.
    QString problemText() const;
};

// The user's gateways: every "*.json" of the gateways folder, read in the order of
// their names; what is named so but is no file it can read (a folder, a link that
// leads nowhere, a pipe) is listed as broken. A broken file never stops the others;
// two files that claim one id are both refused, also when one of them is broken, so
// that an address book entry never goes to a gateway it did not mean.
class GatewayCatalogue {
public:
    // $XDG_CONFIG_HOME/zelvano/gateways, else ~/.config/zelvano/gateways.
    static QString DefaultFolder();

    // Reads the folder; a missing folder gives an empty catalogue, one that cannot be
    // read an empty catalogue with its folderProblem().
    static GatewayCatalogue Load(const QString& folder);

    const QString& folder() const { return folder_; }
    const QList<GatewayFileEntry>& entries() const { return entries_; }
    // "Не удаётся прочитать папку шлюзов FOLDER: reason", or empty when the folder
    // was read or is not there.
    QString folderProblem() const;

    // Why no gateway with that id is loaded: the folder that could not be read, the
    // broken file that claims the id, or its absence from the folder, naming the
    // broken files whose id could not be read.
    QString missingText(int id) const;

    // The loaded gateway with that id, or null.
    const UserGateway* Find(int id) const;
    // The entry of a broken file that claims that id, or null.
    const GatewayFileEntry* BrokenWithId(int id) const;

    // By id, or by name with letter case ignored. None, or a name that several
    // gateways share, is a ZelvanoError saying so.
    const UserGateway& Lookup(const QString& idOrName) const;

private:
    // "; возможно, он в файле с ошибкой: …" naming the broken files that may hold the
    // gateway looked for, or empty when none may.
    QString brokenFilesNote(const std::function<bool(const GatewayFileEntry&)>& mayHoldIt) const;

    QString folder_;
    QString folderReason_;  // why the folder could not be read; empty when it was or is not there
    QList<GatewayFileEntry> entries_;
};
