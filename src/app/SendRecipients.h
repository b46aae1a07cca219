// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/SendCommandLine.h"
#include "dispatch/Outbox.h"

#include <QList>
#include <QString>

#include <functional>

class GatewayCatalogue;

// The recipients of a send to several, each checked as a send to one would check it.
struct SendRecipients {
    QList<OutboxRecipient> recipients;  // in the order named; a group's in the address book's order
    QList<int> userGateways;            // the ids of the user's gateways among them, each once
};

// Reads the entries the arguments name (letter case ignored), the members of their
// groups (by kind, or by caption with letter case ignored) and the user's gateways
// they go through (from `catalogue`, called only when one is needed). A number with
// no entry has itself as its name. An entry, group or gateway that is missing or
// broken, a number its gateway's rules refuse, or a text a recipient's gateway cannot
// carry is a ZelvanoError, with the origin of a file's line before it; so is naming
// nobody.
SendRecipients ResolveRecipients(const QList<RecipientArgument>& arguments, const QString& text,
                                 const std::function<const GatewayCatalogue&()>& catalogue);
