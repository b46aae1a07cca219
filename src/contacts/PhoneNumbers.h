// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

// Telephone numbers as people write them, made into the digits a gateway's number
// rule takes (addressbook/NumberRules): "+7 (916) 123-45-67", "8 916 1234567" and
// "89161234567" are one number, 79161234567.

// The region a number without a country code belongs to: the country of the user's
// locale, else "RU".
QString DefaultPhoneRegion();

// The region of a locale: its country's two-letter code when the telephone-number
// library knows it, else "RU".
QString PhoneRegionOf(const QLocale& locale);

// The number as the address book stores it for the OperatorCode code (1 to 14, or
// the id of one of the user's gateways), or why it cannot be. A number without a
// country code belongs to region for a user's gateway, and to the operator's own
// country (Russia or Ukraine) for an operator, whose gateway sends nowhere else.
struct StoredNumber {
    QString digits;   // what to store; empty when problem is set
    QString problem;  // a Russian reason on one line ("не номер телефона", the number rule's text)
};
StoredNumber NumberForGateway(const QString& written, int code, const QString& region);

// The number written for other programs (an export): "+79161234567" for a valid
// number that NumberForGateway makes into the same digits again for code, else the
// stored digits as they are.
QString InternationalNumber(const QString& storedDigits, int code);
