// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "contacts/PhoneNumberModule.h"

#include <QStringList>

// The telephone-number module's table, the module loaded at the first call and kept
// for the rest of the run. Looks beside the program, then in the installed module
// folder, and, for a program that lies in the build tree (a test, a benchmark), in the
// build tree's module folder. A module that is missing, cannot be loaded or was built
// for another table is a ZelvanoError naming the files looked for.
const ZelvanoPhoneNumbers& PhoneNumberLibrary();

// The module's table from the first of dirs that holds the module, loaded now; the
// same failures as above.
const ZelvanoPhoneNumbers& LoadPhoneNumberModule(const QStringList& dirs);
