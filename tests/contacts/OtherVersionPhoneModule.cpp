// SPDX-License-Identifier: GPL-3.0-or-later
// A telephone-number module built for a later table than the program's: its table
// must be refused before any of its calls is made.

#include "contacts/PhoneNumberModule.h"

namespace {

int unusableCountryCode(const char*) { __builtin_trap(); }

const ZelvanoPhoneNumbers kLaterTable{kPhoneNumberModuleVersion + 1, sizeof(ZelvanoPhoneNumbers), unusableCountryCode,
                                      nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const ZelvanoPhoneNumbers* zelvano_phone_numbers() {
    return &kLaterTable;
}
