// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/SendCommandLine.h"

class ToolOutput;

// zelvano-send for several recipients (SendMode::Many), --outbox and --resume, after
// the registry was found sound. Writes an OutcomeLine per recipient and returns the
// exit code the outcomes give: 0 when every recipient got the message, 1 when one
// failed or is still queued, 3 when none did but one is uncertain. What stops the
// command before anything is queued or sent is a CommandFailure.
int RunOutboxCommand(const SendCommand& command, ToolOutput& output);
