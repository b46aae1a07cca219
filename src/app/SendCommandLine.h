// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GatewaySendCommand.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What zelvano-send is asked to do.
struct SendCommand {
    bool help = false;
    QString proxyHost;  // empty: no proxy given
    int proxyPort = 0;
    bool noProxy = false;  // --no-proxy: not even the stored one
    std::optional<int> connectTimeoutMs;
    std::optional<int> readTimeoutMs;
    int recipientKind = 0;
    // --to: the address book entry, which gives the number and the code.
    QString to;
    int operatorCode = 0;
    QString number;
    QString text;
    GatewayOptions gateways;
};

// Reads the arguments (without the program name). Bad arguments, or a text that is
// not UTF-8, is empty or (for --operator and --developers) holds a character
// Windows-1251 cannot hold, are a ZelvanoError saying what is wrong. For --to that
// depends on the entry's gateway, for --gateway on the gateway's charset.
SendCommand ParseSendCommandLine(const QList<QByteArray>& arguments);

QString SendUsage();
