// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/UserGateway.h"

#include <QString>

// What the status bar of the new-message page counts for the text of the box.
struct MessageCounters {
    int length = 0;  // "Длина сообщения"
    int sms = 0;     // "Количество СМС"
};

// The program's own way counts characters as typed (see SmsCount); a gateway that
// counts as a GSM network does gets the septets or UCS-2 units and the parts of the
// message it would send (see CountGsmSegments).
MessageCounters CountMessage(const QString& boxText, SegmentCounting counting);
