// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/PhoneNumbers.h"

#include "addressbook/NumberRules.h"
#include "addressbook/UnitConsts.h"

#include <phonenumbers/phonenumberutil.h>

#include <optional>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

const QString kNotANumber = QStringLiteral("не номер телефона");

const PhoneNumberUtil& numberUtil() { return *PhoneNumberUtil::GetInstance(); }

bool isKnownRegion(const QString& region) {
    return region.size() == 2 && numberUtil().GetCountryCodeForRegion(region.toStdString()) != 0;
}

// The country whose numbers an operator's gateway takes, from the first digit its
// number rule asks for.
struct OperatorCountry {
    const char* region;
    int countryCode;
};
std::optional<OperatorCountry> operatorCountry(int code) {
    const auto row = FindOperator(code);
    if (!row) return std::nullopt;
    if (row->firstDigit == 7) return OperatorCountry{"RU", 7};
    return OperatorCountry{"UA", 380};
}

QString e164(const PhoneNumber& number) {
    std::string formatted;
    numberUtil().Format(number, PhoneNumberUtil::E164, &formatted);
    return QString::fromStdString(formatted);
}

const QString kUnknownCountry = kNotANumber + QStringLiteral(": неизвестный код страны");
const QString kTooShort = kNotANumber + QStringLiteral(": слишком мало цифр");
const QString kTooLong = kNotANumber + QStringLiteral(": слишком много цифр");

QString parseProblem(PhoneNumberUtil::ErrorType error) {
    switch (error) {
        case PhoneNumberUtil::INVALID_COUNTRY_CODE_ERROR:
            return kUnknownCountry;
        case PhoneNumberUtil::TOO_SHORT_AFTER_IDD:
        case PhoneNumberUtil::TOO_SHORT_NSN:
            return kTooShort;
        case PhoneNumberUtil::TOO_LONG_NSN:
            return kTooLong;
        default:
            return kNotANumber;
    }
}

QString lengthProblem(PhoneNumberUtil::ValidationResult length) {
    switch (length) {
        case PhoneNumberUtil::INVALID_COUNTRY_CODE:
            return kUnknownCountry;
        case PhoneNumberUtil::TOO_SHORT:
            return kTooShort;
        case PhoneNumberUtil::TOO_LONG:
            return kTooLong;
        case PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY:
            return kNotANumber + QStringLiteral(": нет кода города");
        default:
            return kNotANumber + QStringLiteral(": номеров такой длины нет");
    }
}

// The number read from text, or why it is none. Letters are refused before the
// library sees them: it would take them for the letters of a telephone keypad, or
// for an extension, neither of which a text message can reach.
struct ParsedNumber {
    PhoneNumber number;
    QString problem;
};
ParsedNumber parseNumber(const QString& written, const QString& region) {
    ParsedNumber parsed;
    QString text = written.trimmed();
    if (text.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive)) text = text.mid(4);
    for (const QChar c : text) {
        if (c.isLetter()) {
            parsed.problem = kNotANumber;
            return parsed;
        }
    }
    const PhoneNumberUtil& util = numberUtil();
    const PhoneNumberUtil::ErrorType error = util.Parse(text.toStdString(), region.toStdString(), &parsed.number);
    if (error != PhoneNumberUtil::NO_PARSING_ERROR) {
        parsed.problem = parseProblem(error);
        return parsed;
    }
    if (const PhoneNumberUtil::ValidationResult length = util.IsPossibleNumberWithReason(parsed.number);
        length != PhoneNumberUtil::IS_POSSIBLE) {
        parsed.problem = lengthProblem(length);
        return parsed;
    }
    if (!util.IsValidNumber(parsed.number))
        parsed.problem = kNotANumber + QStringLiteral(": нет такого номера в плане нумерации");
    return parsed;
}

// The digits the gateway of code takes for a valid number: for a Russian operator
// the international digits, for a Ukrainian one the national number with its trunk 0,
// for a user's gateway the international digits.
StoredNumber digitsFor(const PhoneNumber& number, int code) {
    const QString international = e164(number);
    const auto country = operatorCountry(code);
    if (!country) return {international.mid(1), QString()};
    if (number.country_code() != country->countryCode)
        return {QString(), QStringLiteral("номер другой страны: ") + international};
    if (country->countryCode == 7) return {international.mid(1), QString()};
    std::string national;
    numberUtil().GetNationalSignificantNumber(number, &national);
    std::string trunk;
    numberUtil().GetNddPrefixForRegion(country->region, true, &trunk);
    return {QString::fromStdString(trunk + national), QString()};
}

}  // namespace

QString DefaultPhoneRegion() { return PhoneRegionOf(QLocale::system()); }

QString PhoneRegionOf(const QLocale& locale) {
    const QString region = QLocale::territoryToCode(locale.territory());
    return isKnownRegion(region) ? region : QStringLiteral("RU");
}

StoredNumber NumberForGateway(const QString& written, int code, const QString& region) {
    const auto country = operatorCountry(code);
    const QString home =
        country ? QString::fromLatin1(country->region) : (isKnownRegion(region) ? region : QStringLiteral("RU"));
    const ParsedNumber parsed = parseNumber(written, home);
    if (!parsed.problem.isEmpty()) return {QString(), parsed.problem};
    StoredNumber stored = digitsFor(parsed.number, code);
    if (!stored.problem.isEmpty()) return stored;
    if (const QString problem = NumberRuleProblem(code, stored.digits); !problem.isEmpty()) return {QString(), problem};
    return stored;
}

QString InternationalNumber(const QString& storedDigits, int code) {
    const auto country = operatorCountry(code);
    // A Ukrainian operator's number is stored as the country writes it at home; every
    // other is stored with its country code.
    const bool national = country && country->countryCode != 7;
    const ParsedNumber parsed = national ? parseNumber(storedDigits, QString::fromLatin1(country->region))
                                         : parseNumber(QLatin1Char('+') + storedDigits, QStringLiteral("ZZ"));
    if (!parsed.problem.isEmpty() || digitsFor(parsed.number, code).digits != storedDigits) return storedDigits;
    return e164(parsed.number);
}
