// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacts/PhoneNumbers.h"

#include "addressbook/NumberRules.h"
#include "addressbook/UnitConsts.h"
#include "contacts/PhoneNumberLibrary.h"

#include <optional>

namespace {

const QString kNotANumber = QStringLiteral("не номер телефона");

bool isKnownRegion(const QString& region) {
    return region.size() == 2 && PhoneNumberLibrary().countryCodeForRegion(region.toLatin1().constData()) != 0;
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

QString statusProblem(int status) {
    switch (status) {
        case kNumberValid:
            return QString();
        case kNumberUnknownCountry:
            return kNotANumber + QStringLiteral(": неизвестный код страны");
        case kNumberTooShort:
            return kNotANumber + QStringLiteral(": слишком мало цифр");
        case kNumberTooLong:
            return kNotANumber + QStringLiteral(": слишком много цифр");
        case kNumberLocalOnly:
            return kNotANumber + QStringLiteral(": нет кода города");
        case kNumberImpossibleLength:
            return kNotANumber + QStringLiteral(": номеров такой длины нет");
        case kNumberNotInPlan:
            return kNotANumber + QStringLiteral(": нет такого номера в плане нумерации");
        default:
            return kNotANumber;
    }
}

// The number read from text, or why it is none. Letters are refused before the
// library sees them: it would take them for the letters of a telephone keypad, or
// for an extension, neither of which a text message can reach. So is a NUL, where the
// module, handed C strings, would stop reading.
struct ParsedNumber {
    ZelvanoParsedNumber number;
    QString problem;
};
ParsedNumber parseNumber(const QString& written, const QString& region) {
    ParsedNumber parsed{};
    QString text = written.trimmed();
    if (text.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive)) text = text.mid(4);
    for (const QChar c : text) {
        if (c.isLetter() || c.isNull()) {
            parsed.problem = kNotANumber;
            return parsed;
        }
    }
    PhoneNumberLibrary().parse(text.toUtf8().constData(), region.toLatin1().constData(), &parsed.number);
    parsed.problem = statusProblem(parsed.number.status);
    return parsed;
}

// The digits the gateway of code takes for a valid number: for a Russian operator
// the international digits, for a Ukrainian one the national number with its trunk 0,
// for a user's gateway the international digits.
StoredNumber digitsFor(const ZelvanoParsedNumber& number, int code) {
    const QString international = QString::fromLatin1(number.international);
    const auto country = operatorCountry(code);
    if (!country) return {international.mid(1), QString()};
    if (number.countryCode != country->countryCode)
        return {QString(), QStringLiteral("номер другой страны: ") + international};
    if (country->countryCode == 7) return {international.mid(1), QString()};
    char trunk[16];
    if (!PhoneNumberLibrary().nationalPrefix(country->region, trunk, sizeof trunk)) return {QString(), kNotANumber};
    return {QString::fromLatin1(trunk) + QString::fromLatin1(number.national), QString()};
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
    return QString::fromLatin1(parsed.number.international);
}
