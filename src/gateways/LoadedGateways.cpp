// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/LoadedGateways.h"

// Reads the folder during construction, so folder_ must stay declared before catalogue_; a reload
// replaces the catalogue alone.
LoadedGateways::LoadedGateways(QString folder, GatewaySecrets::Sources sources)
    : folder_(std::move(folder)), catalogue_(GatewayCatalogue::Load(folder_)), secrets_(std::move(sources)) {}

void LoadedGateways::Reload() { catalogue_ = GatewayCatalogue::Load(folder_); }
