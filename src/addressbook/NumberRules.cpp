// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/NumberRules.h"

#include "addressbook/UnitConsts.h"
#include "gateways/UserGateway.h"

#include <algorithm>

namespace {

// Decides whether a number suits an operator code and words the refusal. ValidateNumber tests the
// digits first, then branches on the code: a gateway id has a length rule, an operator a
// first-digit rule through CheckFirstDigit. NumberRuleProblem reuses the same texts on one line.
const QString kFirstLine = QStringLiteral("Номер телефона должен \r\n");

}  // namespace

bool IsAllDigits(const QString& text) {
    // QChar::isDigit would also accept the digits of other scripts, hence the explicit range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                          [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool CheckFirstDigit(int rule, const QString& number, QString& message) {
    const QChar digit = rule == 1 ? QLatin1Char('7') : QLatin1Char('0');
    if (rule != 1 && rule != 2) {
        message = UnknownOperatorMessage();
        return false;
    }
    // An empty number starts with no digit and is refused here.
    if (number.startsWith(digit)) return true;
    message = kFirstLine + QStringLiteral("начинаться с цифры ") + digit + QLatin1Char('.');
    return false;
}

bool ValidateNumber(int code, const QString& number, QString& message) {
    if (!IsAllDigits(number)) {
        message = kFirstLine + QStringLiteral("содержать только цифры.");
        return false;
    }
    // Tested before FindOperator, so a gateway id gets no first-digit check.
    if (IsUserGatewayId(code)) {
        if (IsUserGatewayNumber(number)) return true;
        message = kFirstLine + QStringLiteral("состоять из %1–%2 цифр, с кодом страны.")
                                   .arg(kUserGatewayNumberMinDigits)
                                   .arg(kUserGatewayNumberMaxDigits);
        return false;
    }
    const auto row = FindOperator(code);
    if (!row) {
        message = UnknownOperatorMessage();
        return false;
    }
    // A first digit of 7 selects rule 1; any other value in the row selects rule 2.
    return CheckFirstDigit(row->firstDigit == 7 ? 1 : 2, number, message);
}

int NumberRuleTopic(int code) { return IsUserGatewayId(code) ? kGatewayNumberTopic : kNumberFormatsTopic; }

QString NumberRuleProblem(int code, const QString& number) {
    QString message;
    if (ValidateNumber(code, number, message)) return QString();
    // The space before the line break stays and keeps the words apart: "должен \r\nначинаться"
    // becomes "должен начинаться".
    return message.remove(QStringLiteral("\r\n"));
}

QString UnknownOperatorMessage() {
    return QStringLiteral("Оператор абонента неизвестен. \r\nВыберите оператора и город.");
}

QString TrimSpacesAndControls(const QString& text) {
    const auto isBlank = [](QChar c) { return c.unicode() <= 32; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    // For text that is all blanks begin has reached end, so the result is empty.
    return text.mid(begin, end - begin);
}
