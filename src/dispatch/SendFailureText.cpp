// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/SendFailureText.h"

// Words the message for an unsuccessful send, either fixed or built from its outcome.
QString BuiltInSendFailureText() { return QStringLiteral("Сообщение было отправлено с ошибками!"); }

QString SendFailureText(const SendOutcome& outcome) {
    // Any state other than Uncertain reads as not sent, even a success.
    return (outcome.state == SendState::Uncertain ? QStringLiteral("Неизвестно, принял ли шлюз сообщение: ")
                                                  : QStringLiteral("Сообщение не отправлено: ")) +
           outcome.reason;
}
