// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/SecretMask.h"

#include "gateways/GatewayEscaping.h"
#include "gateways/JsonTree.h"
#include "gateways/UserGateway.h"
#include "platform/Cp1251.h"

#include <algorithm>

namespace {

bool isHex(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Whether `count` hex digits follow `at` in the text.
bool hexRun(const QString& text, qsizetype at, qsizetype count) {
    if (at + count > text.size()) return false;
    for (qsizetype i = at; i < at + count; ++i)
        if (!isHex(text.at(i))) return false;
    return true;
}

// The text with the hex digits of every "%XX" and "\uXXXX" in upper case, since a
// server that echoes a request may write them either way. Positions stay where they
// are, so a form found here is found at the same place in the text as it came.
QString hexInUpperCase(const QString& text) {
    QString folded = text;
    for (qsizetype i = 0; i + 1 < folded.size(); ++i) {
        qsizetype from = 0;
        qsizetype digits = 0;
        if (folded.at(i) == QLatin1Char('%') && hexRun(folded, i + 1, 2)) {
            from = i + 1;
            digits = 2;
        } else if (folded.at(i) == QLatin1Char('\\') && folded.at(i + 1) == QLatin1Char('u') &&
                   hexRun(folded, i + 2, 4)) {
            from = i + 2;
            digits = 4;
        }
        for (qsizetype d = from; d < from + digits; ++d) folded[d] = folded.at(d).toUpper();
    }
    return folded;
}

// The forms to look for, folded, the longest first, so that a form inside another goes
// with it.
QStringList searchable(QStringList forms) {
    forms.removeAll(QString());
    for (QString& form : forms) form = hexInUpperCase(form);
    forms.removeDuplicates();
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return forms;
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
    masked_ = searchable(longForms);
    withheld_ = searchable(shortForms);
}

std::optional<QString> SecretMask::quote(const QString& gatewayText) const {
    // Plain searches, not one pattern of all the forms: a long key's pattern would
    // outgrow what a regular expression may hold and mask nothing.
    QString text = gatewayText;
    QString folded = hexInUpperCase(text);
    const QString stars = QStringLiteral("***");
    for (const QString& form : masked_) {
        for (qsizetype at = folded.indexOf(form); at >= 0; at = folded.indexOf(form, at + stars.size())) {
            folded.replace(at, form.size(), stars);
            text.replace(at, form.size(), stars);
        }
    }
    // A short key inside a long one has gone with it.
    for (const QString& form : withheld_)
        if (folded.contains(form)) return std::nullopt;
    return text;
}

QString SecretMask::WithheldNote() { return QStringLiteral("текст ответа скрыт, так как в нём есть ключ шлюза"); }
