// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ZelvanoError.h"

// zelvano-send's exit codes.
enum ExitCode { kSent = 0, kNotSent = 1, kBadArguments = 2, kUncertain = 3 };

// What ends the command short of "sent": the text for standard error and the exit code.
class CommandFailure : public ZelvanoError {
public:
    CommandFailure(const QString& message, ExitCode exitCode) : ZelvanoError(message), exitCode_(exitCode) {}

    ExitCode exitCode() const { return exitCode_; }

private:
    ExitCode exitCode_;
};

// Runs one step of the command; a ZelvanoError it raises ends the command with
// `exitCode`, unless it is a CommandFailure of an inner step, which keeps its own.
template <typename Step>
auto failingWith(ExitCode exitCode, Step step) {
    try {
        return step();
    } catch (const CommandFailure&) {
        throw;
    } catch (const ZelvanoError& e) {
        throw CommandFailure(e.message(), exitCode);
    }
}
