// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What libzelvano-phonenumbers.so offers the program: the telephone-number library
// behind plain C calls, so that the programs link neither it nor its protobuf and
// abseil, and load them only when a number is first read (PhoneNumberLibrary).
// Any change to this table raises kPhoneNumberModuleVersion: a module built for
// another table is refused instead of being called wrongly.

#include <cstddef>

inline constexpr int kPhoneNumberModuleVersion = 1;

// How a text read as a number fared, most serious first.
enum ZelvanoNumberStatus : int {
    kNumberValid = 0,
    kNumberUnreadable,        // not a number at all
    kNumberUnknownCountry,    // its country code is none
    kNumberTooShort,
    kNumberTooLong,
    kNumberLocalOnly,         // possible only with the area code left out
    kNumberImpossibleLength,  // no number of its country has this many digits
    kNumberNotInPlan,         // the right length, but no such number in its country's plan
};

// A number read from text. The strings are NUL-terminated; a valid number always fits.
struct ZelvanoParsedNumber {
    int status;
    int countryCode;
    char international[40];  // "+79161234567"
    char national[40];       // the national significant number, "9161234567"
};

struct ZelvanoPhoneNumbers {
    int version;      // kPhoneNumberModuleVersion of the module's build
    size_t size;      // sizeof(ZelvanoPhoneNumbers) of the module's build
    // The country calling code of a two-letter region, 0 for an unknown region.
    int (*countryCodeForRegion)(const char* region);
    // Reads text (UTF-8) as a number, one without a country code belonging to region.
    void (*parse)(const char* text, const char* region, ZelvanoParsedNumber* number);
    // The trunk prefix dialled before a national number inside region ("0" for "UA"),
    // written NUL-terminated into prefix; false when it does not fit in size bytes.
    bool (*nationalPrefix)(const char* region, char* prefix, size_t size);
};

// The one symbol the module exports.
using ZelvanoPhoneNumbersEntry = const ZelvanoPhoneNumbers* (*)();
inline constexpr const char* kPhoneNumberModuleEntry = "zelvano_phone_numbers";
