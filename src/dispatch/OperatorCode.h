// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The OperatorCodes of the built-in gateways, one operator in one region each; an
// address book entry holds one of these or the id of one of the user's gateways.
constexpr int kFirstOperatorCode = 1;
constexpr int kLastOperatorCode = 14;

constexpr bool IsOperatorCode(int code) { return code >= kFirstOperatorCode && code <= kLastOperatorCode; }
