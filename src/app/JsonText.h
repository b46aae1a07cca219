// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The text as a JSON string, quotes included, with every control and bidi character
// (IsControlOrBidi) as a \uXXXX escape, so that a tool's JSON line shows as it is on a
// terminal and reads back the same.
QString JsonString(const QString& text);
