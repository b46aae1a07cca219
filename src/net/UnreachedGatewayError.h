// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ZelvanoError.h"

// A request that surely never reached the server: no connection could be made, the
// proxy would not open a tunnel, or the TLS handshake failed, all before the first
// byte of the request was written. The message is the same the client raised before
// this kind existed; only a caller that may try again (the outbox) tells it apart.
class UnreachedGatewayError : public ZelvanoError {
public:
    using ZelvanoError::ZelvanoError;
};
