#include "dispatch/SecretMask.h"

#include "gateways/GatewayEscaping.h"
#include "gateways/JsonTree.h"
#include "gateways/UserGateway.h"
#include "platform/Cp1251.h"

#include <algorithm>

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isHex(QChar c) {
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Whether `count` hex digits follow `at` in the form.
bool hexRun(const QString& form, qsizetype at, qsizetype count) {
    if (at + count > form.size()) return false;
    for (qsizetype i = at; i < at + count; ++i)
        if (!isHex(form.at(i))) return false;
    return true;
}

// The form as a pattern in which the hex digits of "%XX" and "\uXXXX" match in
// either case, since a server that echoes a request may write them either way.
QString patternOf(const QString& form) {
    QString pattern;
    QString literal;
    const auto hexDigits = [&](qsizetype from, qsizetype count) {
        pattern += QRegularExpression::escape(literal);
        literal.clear();
        for (qsizetype i = from; i < from + count; ++i) {
            const QChar c = form.at(i);
            pattern += isDigit(c) ? QString(c) : QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
        }
    };
    for (qsizetype i = 0; i < form.size();) {
        if (form.at(i) == QLatin1Char('%') && hexRun(form, i + 1, 2)) {
            literal += QLatin1Char('%');
            hexDigits(i + 1, 2);
            i += 3;
        } else if (form.mid(i, 2) == QLatin1String("\\u") && hexRun(form, i + 2, 4)) {
            literal += QLatin1String("\\u");
            hexDigits(i + 2, 4);
            i += 6;
        } else {
            literal += form.at(i++);
        }
    }
    return pattern + QRegularExpression::escape(literal);
}

// One pattern for all the forms, the longest first, so that a form inside another
// goes with it; none for no forms.
std::optional<QRegularExpression> anyOf(QStringList forms) {
    forms.removeAll(QString());
    forms.removeDuplicates();
    if (forms.isEmpty()) return std::nullopt;
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList patterns;
    for (const QString& form : forms) patterns.append(patternOf(form));
    return QRegularExpression(QStringLiteral("(?:%1)").arg(patterns.join(QLatin1Char('|'))));
}

QStringList formsOf(const QString& secret, GatewayCharset charset) {
    QStringList forms = {secret, PercentEncode(secret, charset), FormUrlEncode(secret, charset),
                         JsonEscape(secret, false), JsonEscape(secret, true)};
    // The bytes sent, as a server may read them back: as Latin-1, the way many servers
    // read a header or a body they do not know the charset of, and a UTF-8 gateway's as
    // Windows-1251, the way its status line is read here.
    for (qsizetype i = 0, sent = forms.size(); i < sent; ++i) {
        const QByteArray bytes = EncodeInCharset(forms.at(i), charset);
        forms.append(QString::fromLatin1(bytes));
        if (charset == GatewayCharset::Utf8) forms.append(Cp1251::toUnicode(bytes));
    }
    return forms;
}

}  // namespace

SecretMask::SecretMask(const UserGateway& gateway, const QStringList& secrets, const QString& basicCredentials) {
    QStringList longForms;
    QStringList shortForms;
    for (const QString& secret : secrets)
        (secret.size() < kShortestMasked ? shortForms : longForms) += formsOf(secret, gateway.charset);
    (basicCredentials.size() < kShortestMasked ? shortForms : longForms).append(basicCredentials);
    masked_ = anyOf(longForms);
    withheld_ = anyOf(shortForms);
}

std::optional<QString> SecretMask::quote(const QString& gatewayText) const {
    QString text = gatewayText;
    if (masked_) text.replace(*masked_, QStringLiteral("***"));
    // A short key inside a long one has gone with it.
    if (withheld_ && text.contains(*withheld_)) return std::nullopt;
    return text;
}

QString SecretMask::WithheldNote() { return QStringLiteral("текст ответа скрыт, так как в нём есть ключ шлюза"); }
