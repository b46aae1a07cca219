// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/UserGateway.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reading one gateway file: JSON with the keys of GatewayFileKeys(), documented in the
// README and by the schema file the program ships (gateway.schema.json).

// Where and why a file is refused.
struct GatewayFileProblem {
    int line = 0;  // 0 when the problem is the file as a whole
    int column = 0;
    QString reason;
};

// A gateway, or the problem with its file.
struct GatewayFileResult {
    std::optional<UserGateway> gateway;
    GatewayFileProblem problem;
    // The id the file names, also when it is broken, so that the entries it was meant
    // for can be told why it is not there; 0 when it names none or does not parse.
    int claimedId = 0;
};

// The largest file read; a bigger one is refused unread.
constexpr qint64 kGatewayFileMaxBytes = 256 * 1024;

// The names a gateway file may hold at its top level.
const QStringList& GatewayFileKeys();

// Reads the file; a relative "ca_file" is taken from the file's folder. What is not a
// regular file (a folder, a pipe, a link that leads nowhere) is refused unread.
GatewayFileResult ReadGatewayFile(const QString& path);

// The same for a file's bytes (UTF-8, a byte order mark allowed), named fileName and
// lying in folder.
GatewayFileResult ParseGatewayFile(const QByteArray& bytes, const QString& fileName, const QString& folder);
