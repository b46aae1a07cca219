// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/DispatchSend.h"

#include <QString>

// The original program's one warning for a send to a built-in gateway that did not
// succeed, whatever the reason.
QString BuiltInSendFailureText();

// What a send that did not succeed says: "Сообщение не отправлено: " when the gateway
// surely did not take the message, "Неизвестно, принял ли шлюз сообщение: " when it
// may have, then the reason.
QString SendFailureText(const SendOutcome& outcome);
