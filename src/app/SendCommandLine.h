// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GatewaySendCommand.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One recipient, or a group of them, of a send to several, as the command names it.
struct RecipientArgument {
    enum class Kind {
        Entry,   // an address book entry by name
        Number,  // a number with its gateway
        Group,   // the members of a group, by caption or kind
    };
    Kind kind = Kind::Entry;
    QString value;         // the name, the number, or the group's caption or kind
    int operatorCode = 0;  // a number's built-in gateway, when it has no `gateway`
    QString gateway;       // a number's own gateway: an id, a name, or an operator code in a file
    QString origin;        // "FILE:LINE" for a line of a --recipients file; empty on the command line

    static RecipientArgument Of(Kind kind, const QString& value) {
        RecipientArgument argument;
        argument.kind = kind;
        argument.value = value;
        return argument;
    }
};

// What the command does: one message to one recipient, as ever; one message to
// several through the outbox; the outbox's waiting rows listed, or its queued ones sent.
enum class SendMode { One, Many, ListOutbox, Resume };

// What zelvano-send is asked to do.
struct SendCommand {
    SendMode mode = SendMode::One;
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
    // SendMode::Many: the recipients in the order given, and the file of more.
    QList<RecipientArgument> recipients;
    QString recipientsFile;  // "-" for standard input
    bool json = false;       // --json: an outcome a line as a JSON object
};

// Reads the arguments (without the program name). Bad arguments, or a text that is
// not UTF-8, is empty or (for --operator and --developers) holds a character
// Windows-1251 cannot hold, are a ZelvanoError saying what is wrong. For --to that
// depends on the entry's gateway, for --gateway on the gateway's charset.
// More than one --to or --number, any --group, --recipients or --json make a send to
// several: there each --number goes through the --operator or --gateway given last
// before it, and every --operator and --gateway must have a --number after it. The
// numbers' rules and the text's charset are checked once the gateways are known.
SendCommand ParseSendCommandLine(const QList<QByteArray>& arguments);

QString SendUsage();
