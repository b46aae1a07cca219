// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ZelvanoError.h"

#include <QString>

#include <functional>

// The message a call fails with, or "<no failure>" when it succeeds.
inline QString FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ZelvanoError& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}
