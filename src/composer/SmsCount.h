// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How many SMS a message of the given length in characters makes, as the status bar
// counts it: 0 for an empty message, otherwise length / 160 + 1 (so 160 characters
// count as 2).
constexpr int SmsCount(int length) { return length == 0 ? 0 : length / 160 + 1; }
