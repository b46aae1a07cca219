// SPDX-License-Identifier: GPL-3.0-or-later
// libzelvano-phonenumbers.so: libphonenumber behind the table of PhoneNumberModule.h,
// loaded by PhoneNumberLibrary when a number is first read.

#include "contacts/PhoneNumberModule.h"

#include <phonenumbers/phonenumberutil.h>

#include <cstring>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

const PhoneNumberUtil& numberUtil() { return *PhoneNumberUtil::GetInstance(); }

// Copies all of text with its NUL or nothing: a 40-byte buffer takes at most 39 characters, and on
// false out is left untouched, never cut short.
bool copyOut(const std::string& text, char* out, size_t size) {
    if (text.size() >= size) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

int parseStatus(PhoneNumberUtil::ErrorType error) {
    switch (error) {
        case PhoneNumberUtil::INVALID_COUNTRY_CODE_ERROR:
            return kNumberUnknownCountry;
        case PhoneNumberUtil::TOO_SHORT_AFTER_IDD:
        case PhoneNumberUtil::TOO_SHORT_NSN:
            return kNumberTooShort;
        case PhoneNumberUtil::TOO_LONG_NSN:
            return kNumberTooLong;
        default:
            return kNumberUnreadable;
    }
}

// Called only for a result other than IS_POSSIBLE, so the default never labels a good length as
// impossible.
int lengthStatus(PhoneNumberUtil::ValidationResult length) {
    switch (length) {
        case PhoneNumberUtil::INVALID_COUNTRY_CODE:
            return kNumberUnknownCountry;
        case PhoneNumberUtil::TOO_SHORT:
            return kNumberTooShort;
        case PhoneNumberUtil::TOO_LONG:
            return kNumberTooLong;
        case PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY:
            return kNumberLocalOnly;
        default:
            return kNumberImpossibleLength;
    }
}

int countryCodeForRegion(const char* region) { return numberUtil().GetCountryCodeForRegion(region); }

// The checks run from coarse to fine, and the first that fails gives the status. "8 916 1234567"
// with region "RU" passes them all and yields "+79161234567", "9161234567" and country code 7.
int readNumber(const char* text, const char* region, ZelvanoParsedNumber* out) {
    const PhoneNumberUtil& util = numberUtil();
    PhoneNumber number;
    if (const PhoneNumberUtil::ErrorType error = util.Parse(text, region, &number);
        error != PhoneNumberUtil::NO_PARSING_ERROR)
        return parseStatus(error);
    if (const PhoneNumberUtil::ValidationResult length = util.IsPossibleNumberWithReason(number);
        length != PhoneNumberUtil::IS_POSSIBLE)
        return lengthStatus(length);
    // Asked after the length, since a number of the wrong length is not valid either and would
    // lose its more exact reason.
    if (!util.IsValidNumber(number)) return kNumberNotInPlan;
    std::string international;
    util.Format(number, PhoneNumberUtil::E164, &international);
    std::string national;
    util.GetNationalSignificantNumber(number, &national);
    // If only the second copy fails, international is already filled, so a caller must go by the
    // status and not by the strings.
    if (!copyOut(international, out->international, sizeof out->international) ||
        !copyOut(national, out->national, sizeof out->national))
        return kNumberTooLong;
    out->countryCode = number.country_code();
    return kNumberValid;
}

// Clearing the struct first leaves empty strings and country code 0 when the text is refused
// early.
void parse(const char* text, const char* region, ZelvanoParsedNumber* out) {
    *out = ZelvanoParsedNumber{};
    out->status = readNumber(text, region, out);
}

bool nationalPrefix(const char* region, char* prefix, size_t size) {
    std::string trunk;
    // The flag true drops non-digits such as "~", a wait for the dial tone. An unknown region
    // leaves trunk empty, which still copies as a success.
    numberUtil().GetNddPrefixForRegion(region, true, &trunk);
    return copyOut(trunk, prefix, size);
}

// The values follow the field order of ZelvanoPhoneNumbers; the loader compares the first two
// before any function pointer is used.
const ZelvanoPhoneNumbers kTable{kPhoneNumberModuleVersion, sizeof(ZelvanoPhoneNumbers), countryCodeForRegion, parse,
                                 nationalPrefix};

}  // namespace

// C linkage keeps the name unmangled, so it must equal the text of kPhoneNumberModuleEntry that
// the loader resolves.
extern "C" __attribute__((visibility("default"))) const ZelvanoPhoneNumbers* zelvano_phone_numbers() { return &kTable; }
