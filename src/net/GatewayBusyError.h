// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ZelvanoError.h"

#include <optional>

// A complete reply that refused the request for now and asked to be tried later:
// HTTP 429 or 503. The message is the one a refusing reply always had; retryAfterSeconds
// is its Retry-After (delay seconds, or an HTTP date turned into seconds from now),
// when it had a readable one.
class GatewayBusyError : public ZelvanoError {
public:
    GatewayBusyError(const QString& message, std::optional<int> retryAfterSeconds)
        : ZelvanoError(message), retryAfterSeconds_(retryAfterSeconds) {}

    std::optional<int> retryAfterSeconds() const { return retryAfterSeconds_; }

private:
    std::optional<int> retryAfterSeconds_;
};
