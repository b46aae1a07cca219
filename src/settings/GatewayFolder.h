// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The gateways folder as the options' "Шлюзы" tab works on it: made when missing, and
// filled with copies of the example files the program ships.

// Makes the folder and those above it when missing; one that cannot be made is a
// ZelvanoError naming it.
void MakeGatewayFolder(const QString& folder);

// Where the shipped example gateways lie: share/zelvano/gateways beside the installed
// programs, else the source tree's resources/gateways (a program run from its build
// tree); empty when neither holds any.
QString GatewayExamplesFolder();

// The "*.json" files of an examples folder, by name.
QStringList GatewayExampleNames(const QString& examplesFolder);

// Copies an example into the gateways folder (made when missing) under its own name and
// gives the copy's path. An existing file of that name is kept as it is, and the copy
// is then a ZelvanoError saying so; so is a copy that fails.
QString CopyGatewayExample(const QString& examplePath, const QString& folder);
