// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the recipient name field stName of the new-message page holds, kept as that
// control's integer tag; a send reads it to choose the gateway.
enum RecipientKind : int {
    kNoRecipient = 0,            // nothing chosen: the three recipient fields are empty
    kAddressBookRecipient = 1,   // an address book entry, named by the text of stName
    kDevelopersRecipient = 1000  // the developers' entry
};
