// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/ServerTextError.h"

// A send whose outcome the program cannot know: the request went out, and then the
// reply could not be read whole (cut, lost with the connection, too long, framed
// against the rules, or not come in time). The gateway may have taken the message, so
// it must not be told as "not sent", nor sent again as if it had not gone. What the
// server wrote, when the reason quotes it, stays apart as a ServerTextError's quote.
class SendUncertainError : public ServerTextError {
public:
    using ServerTextError::ServerTextError;
    explicit SendUncertainError(const ServerTextError& reason) : ServerTextError(reason) {}
};
