// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/NumberRules.h"
#include "contacts/PhoneNumbers.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

const QString kRuleOfUserGateway = QStringLiteral("Номер телефона должен состоять из 10–15 цифр, с кодом страны.");

}  // namespace

TEST(PhoneNumbers, AWrittenNumberBecomesTheDigitsTheGatewaysRuleTakes) {
    const struct {
        const char* written;
        int code;
        const char* region;
        const char* digits;
        QString problem;
    } cases[] = {
        // One number, however it is written, for a Russian operator and a user's gateway.
        {"+7 (916) 123-45-67", 2, "RU", "79161234567", {}},
        {"8 916 1234567", 2, "RU", "79161234567", {}},
        {"89161234567", 2, "RU", "79161234567", {}},
        {"  8(916)123-45-67 ", 14, "RU", "79161234567", {}},
        {"tel:+7-916-123-45-67", 8, "RU", "79161234567", {}},
        {"89161234567", 100, "RU", "79161234567", {}},
        // An operator's numbers are of its own country, whatever the locale says.
        {"8 916 1234567", 2, "UA", "79161234567", {}},
        {"050 123 45 67", 9, "RU", "0501234567", {}},
        {"+380 50 123 4567", 10, "RU", "0501234567", {}},
        {"(050) 123-45-67", 12, "UA", "0501234567", {}},
        // A user's gateway takes the international digits of any country; the locale
        // places a number written without a country code.
        {"+380 50 123 4567", 100, "RU", "380501234567", {}},
        {"050 123 45 67", 100, "UA", "380501234567", {}},
        {"+44 20 7946 0958", 999, "RU", "442079460958", {}},
        {"0501234567", 100, "RU", "", QStringLiteral("не номер телефона: нет такого номера в плане нумерации")},
        // Another country's number for an operator.
        {"+380501234567", 2, "RU", "", QStringLiteral("номер другой страны: +380501234567")},
        {"+7 916 123 45 67", 9, "UA", "", QStringLiteral("номер другой страны: +79161234567")},
        {"+44 20 7946 0958", 1, "RU", "", QStringLiteral("номер другой страны: +442079460958")},
        // No number at all.
        {"+7 916 123", 2, "RU", "", QStringLiteral("не номер телефона: слишком мало цифр")},
        {"+7 916 123 45 67 890", 2, "RU", "", QStringLiteral("не номер телефона: номеров такой длины нет")},
        {"+7 916 123 45 67 890 123 456", 2, "RU", "", QStringLiteral("не номер телефона: слишком много цифр")},
        {"123-45-67", 100, "RU", "", QStringLiteral("не номер телефона: нет кода города")},
        {"8 800 FLOWERS", 2, "RU", "", QStringLiteral("не номер телефона")},
        {"+7 916 123-45-67 доб. 12", 2, "RU", "", QStringLiteral("не номер телефона")},
        {"нет", 2, "RU", "", QStringLiteral("не номер телефона")},
        {"", 100, "RU", "", QStringLiteral("не номер телефона")},
        {"---", 2, "RU", "", QStringLiteral("не номер телефона")},
        {"+7 000 000 00 00", 2, "RU", "", QStringLiteral("не номер телефона: нет такого номера в плане нумерации")},
        // A number a user's gateway rule refuses, and a code that is no gateway.
        {"+683 4002", 100, "RU", "", kRuleOfUserGateway},
        {"+7 916 123-45-67", 0, "RU", "", QStringLiteral("Оператор абонента неизвестен. Выберите оператора и город.")},
    };
    for (const auto& c : cases) {
        const StoredNumber stored =
            NumberForGateway(QString::fromUtf8(c.written), c.code, QString::fromLatin1(c.region));
        EXPECT_EQ(stored.digits, QString::fromLatin1(c.digits)) << c.written << " " << c.code;
        EXPECT_EQ(stored.problem, c.problem) << c.written << " " << c.code << " " << stored.problem.toStdString();
    }
}

// A NUL in a field read from a file does not cut the text short into a number.
TEST(PhoneNumbers, TextWithANulIsNoNumber) {
    const QString written = QStringLiteral("8 916 123-45-67") + QChar(0) + QStringLiteral("999");
    const StoredNumber stored = NumberForGateway(written, 2, QStringLiteral("RU"));
    EXPECT_EQ(stored.digits, QString());
    EXPECT_EQ(stored.problem, QStringLiteral("не номер телефона"));
}

TEST(PhoneNumbers, TheRegionIsTheLocalesCountryElseRussia) {
    const struct {
        QLocale locale;
        const char* region;
    } cases[] = {
        {QLocale(QLocale::Ukrainian, QLocale::Ukraine), "UA"},
        {QLocale(QLocale::Russian, QLocale::Russia), "RU"},
        {QLocale(QLocale::German, QLocale::Germany), "DE"},
        {QLocale(QLocale::Russian, QLocale::Kazakhstan), "KZ"},
        {QLocale::c(), "RU"},
        {QLocale(QLocale::English, QLocale::World), "RU"},
        {QLocale(QLocale::Esperanto, QLocale::AnyTerritory), "RU"},
    };
    for (const auto& c : cases) EXPECT_EQ(PhoneRegionOf(c.locale), QString::fromLatin1(c.region)) << c.region;
}

TEST(PhoneNumbers, AnExportedNumberComesBackAsTheSameDigits) {
    const struct {
        const char* stored;
        int code;
        const char* exported;
    } cases[] = {
        {"79161234567", 2, "+79161234567"},
        {"79161234567", 100, "+79161234567"},
        {"0501234567", 9, "+380501234567"},
        {"380501234567", 101, "+380501234567"},
        {"442079460958", 100, "+442079460958"},
        // Digits the library cannot read, or would read as another number, go as they are.
        {"71234567", 2, "71234567"},
        {"89161234567", 100, "89161234567"},
        {"380501234567", 9, "380501234567"},
        {"7916 123", 2, "7916 123"},
        {"", 2, ""},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromLatin1(c.stored);
        const QString exported = InternationalNumber(stored, c.code);
        EXPECT_EQ(exported, QString::fromLatin1(c.exported)) << c.stored << " " << c.code;
        if (exported.startsWith(QLatin1Char('+')))
            EXPECT_EQ(NumberForGateway(exported, c.code, QStringLiteral("DE")).digits, stored) << c.stored;
    }
}
