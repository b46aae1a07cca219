// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/Outbox.h"

#include <QByteArray>

// What zelvano-send writes for one recipient of a send to several: its state's word
// (sent, failed, uncertain, queued), name, number and reason, ended by LF.
//   Text: the four separated by tabs, every control character in them (a tab, a line
//   break) and every bidi embedding, override or isolate written out as EscapeControls
//   writes it, so that a line is always one recipient of four fields.
//   Json: one object {"outcome", "name", "number", "reason"} on its line, with every
//   such character as a \uXXXX escape.
enum class OutcomeFormat { Text, Json };

QByteArray OutcomeLine(const OutboxRow& row, OutcomeFormat format);
