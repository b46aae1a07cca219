// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/GatewayCatalogue.h"
#include "gateways/GatewaySecrets.h"

#include <QString>

// The user's gateways as the window knows them during a run: the catalogue last read
// from the gateways folder, and their secrets. The secrets outlive a reload, so that a
// secret the user typed is asked no more in this run and the missing keyring is told
// once. Used from the user interface's thread only.
class LoadedGateways {
public:
    LoadedGateways(QString folder, GatewaySecrets::Sources sources);

    const QString& folder() const { return folder_; }
    const GatewayCatalogue& catalogue() const { return catalogue_; }
    GatewaySecrets& secrets() { return secrets_; }

    // Reads the folder again.
    void Reload();

private:
    QString folder_;
    GatewayCatalogue catalogue_;
    GatewaySecrets secrets_;
};
