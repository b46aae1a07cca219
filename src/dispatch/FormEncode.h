// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The encoding a message gets before it goes into a gateway's form body, byte by
// byte on its Windows-1251 form: a blank becomes "+", digits and Latin letters stay,
// every other byte becomes "%" and two upper-case hexadecimal digits.
// A character Windows-1251 cannot hold is a ZelvanoError naming it.
QString FormEncode(const QString& text);
