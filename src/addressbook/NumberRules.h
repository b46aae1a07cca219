// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The rules a telephone number must meet before the address book stores it: digits
// only, and the first digit of the operator's country (7 in Russia, 0 in Ukraine).
// There is no rule on the length.

// True when text is not empty and holds only the ASCII digits 0 to 9.
bool IsAllDigits(const QString& text);

// Rule 1: the number begins with 7; rule 2: with 0. When it does not, message is
// set to the rule's two-line text and the result is false; otherwise message is
// left as it was.
bool CheckFirstDigit(int rule, const QString& number, QString& message);

// Checks number against the OperatorCode: digits only, then the operator's first
// digit; for the id of one of the user's gateways (100 to 999), 10 to 15 digits. Any
// other code names no operator and is refused. When the result is false, message
// holds the text to show.
bool ValidateNumber(int code, const QString& number, QString& message);

// The help topics on the number rules: the operators' and the user's gateways'.
constexpr int kNumberFormatsTopic = 1010;
constexpr int kGatewayNumberTopic = 1070;
// The help topic on the rule ValidateNumber applies for code.
int NumberRuleTopic(int code);

// The reason number breaks the rules of ValidateNumber for code, on one line (for a
// command line); empty when it keeps them.
QString NumberRuleProblem(int code, const QString& number);

// The two-line text for an operator code the catalogue does not know.
QString UnknownOperatorMessage();

// text without the characters of code 0 to 32 (spaces, tabs, control characters)
// at either end; what the number box holds is checked and stored this way.
QString TrimSpacesAndControls(const QString& text);
