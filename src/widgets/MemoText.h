// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPlainTextEdit;

// The whole text of a multi-line box as the program counts, stores and sends it: every
// line break as the pair CR LF.
QString MemoText(const QPlainTextEdit& memo);
