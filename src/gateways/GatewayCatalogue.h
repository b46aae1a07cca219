#pragma once

#include "gateways/GatewayFile.h"

#include <QList>
#include <QString>

#include <optional>

// One file of the gateways folder: its gateway, or why it is refused.
struct GatewayFileEntry {
    QString fileName;
    int id = 0;                          // the id the file claims, also when broken; 0 when it names none
    std::optional<UserGateway> gateway;  // empty when the file is broken
    GatewayFileProblem problem;

    // "file.json, строка 3, столбец 14: reason", for a broken file.
    QString problemText() const;
};

// The user's gateways: every "*.json" of the gateways folder, read in the order of
// their names. A broken file never stops the others; two files that claim one id are
// both refused, so that an address book entry never goes to a gateway it did not mean.
class GatewayCatalogue {
public:
    // $XDG_CONFIG_HOME/zelvano/gateways, else ~/.config/zelvano/gateways.
    static QString DefaultFolder();

    // Reads the folder; a missing folder gives an empty catalogue.
    static GatewayCatalogue Load(const QString& folder);

    const QString& folder() const { return folder_; }
    const QList<GatewayFileEntry>& entries() const { return entries_; }

    // The loaded gateway with that id, or null.
    const UserGateway* Find(int id) const;
    // The entry of a broken file that claims that id, or null.
    const GatewayFileEntry* BrokenWithId(int id) const;

    // By id, or by name with letter case ignored. None, or a name that several
    // gateways share, is a ZelvanoError saying so.
    const UserGateway& Lookup(const QString& idOrName) const;

private:
    QString folder_;
    QList<GatewayFileEntry> entries_;
};
