// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/SecretMask.h"
#include "gateways/UserGateway.h"
#include "net/HttpReplyReader.h"

#include <QString>

// How a user's gateway's reply turned out.
struct GatewayVerdict {
    bool sent = false;
    QString reason;  // why not, for the user; empty when sent
};

// Judges a reply by the gateway's rules: the status ("2xx" by default, else the
// listed codes), every JSON pointer's expected value, the text the body must contain.
// A failure's reason comes from the reply's JSON at the gateway's error pointer when
// that holds a value, else it says which rule failed; the status line is added. What
// the server wrote goes through the mask (the program's own words do not), and is cut
// short and rid of control characters before the user sees it. A part the mask
// withholds is left out, the status line for the status code, and a note says why.
GatewayVerdict JudgeGatewayReply(const UserGateway& gateway, const HttpReply& reply, const SecretMask& mask = {});
