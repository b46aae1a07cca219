// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The signature phrases the program starts with, in their order. The installer writes
// them as the first Data\Signatures.txt.
const QStringList& BuiltInSignatures();
