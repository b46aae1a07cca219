// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A gateway that echoes what it was sent, and the forms a secret takes on the wire,
// made with Qt's own encoders rather than the program's.

#include "support/FakeGateway.h"

#include "platform/Cp1251.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

// The text with the hex digits of its "%XX" escapes in lower case.
inline QByteArray WithLowerHex(QByteArray text) {
    for (qsizetype i = 0; i + 2 < text.size(); ++i)
        if (text.at(i) == '%') {
            text[i + 1] = static_cast<char>(QChar::toLower(static_cast<char32_t>(text.at(i + 1))));
            text[i + 2] = static_cast<char>(QChar::toLower(static_cast<char32_t>(text.at(i + 2))));
        }
    return text;
}

// Every form in which a request may carry the secret: as typed; percent-encoded and
// form-encoded in the gateway's bytes, the hex in either case; JSON-escaped, with
// what is not ASCII as it is or as "\u" escapes in either case; and each of these in
// UTF-8 bytes read as Windows-1251, as a status line is read.
inline QStringList SentFormsOf(const QString& secret, bool windows1251) {
    const QByteArray bytes = windows1251 ? Cp1251::fromUnicode(secret) : secret.toUtf8();
    const QByteArray percent = bytes.toPercentEncoding();
    const QByteArray form = bytes.toPercentEncoding(" *", "~").replace(' ', '+');
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{secret}).toJson(QJsonDocument::Compact));
    const QString json = array.mid(2, array.size() - 4);
    QString lowerUnits;
    for (const QChar c : json)
        lowerUnits +=
            c.unicode() > 0x7E ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
    QString upperUnits = lowerUnits;
    for (qsizetype at = upperUnits.indexOf(QLatin1String("\\u")); at >= 0;
         at = upperUnits.indexOf(QLatin1String("\\u"), at + 2))
        upperUnits.replace(at + 2, 4, upperUnits.mid(at + 2, 4).toUpper());
    QStringList forms = {secret,
                         QString::fromLatin1(percent),
                         QString::fromLatin1(WithLowerHex(percent)),
                         QString::fromLatin1(form),
                         QString::fromLatin1(WithLowerHex(form)),
                         json,
                         lowerUnits,
                         upperUnits};
    for (const QString& sent : QStringList(forms)) forms.append(Cp1251::toUnicode(sent.toUtf8()));
    return forms;
}

// A reply that holds what the request carried (its target, the values of its
// Authorization and X-Key headers, its body) twice: in the status line as it came,
// and in the error JSON's "message" with the hex of its escapes in lower case. With
// `codeless` the status line has no code, and the reply is refused as it is read.
inline FakeGateway::Reply EchoingReply(bool codeless = false) {
    FakeGateway::Reply reply;
    reply.echo = [codeless](const QByteArray& request) {
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        const QList<QByteArray> lines = request.left(headEnd).split('\n');
        QByteArray echoed = lines.at(0).split(' ').value(1);
        for (const QByteArray& line : lines.mid(1))
            if (line.startsWith("Authorization:") || line.startsWith("X-Key:"))
                echoed += ' ' + line.mid(line.indexOf(':') + 1).trimmed();
        echoed += ' ' + request.mid(headEnd + 4);
        const QByteArray body =
            "{\"message\": \"" + WithLowerHex(echoed).replace('\\', "\\\\").replace('"', "\\\"") + "\"}";
        return "HTTP/1.1 " + QByteArray(codeless ? "" : "403 ") + echoed +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    return reply;
}
