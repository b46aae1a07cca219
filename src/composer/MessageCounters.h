// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/UserGateway.h"

#include <QList>
#include <QString>

// What the status bar of the new-message page counts for the text of the box.
struct MessageCounters {
    int length = 0;  // "Длина сообщения"
    int sms = 0;     // "Количество СМС"
    // With several recipients chosen: how many, and the SMS of them all.
    int recipients = 1;
    int totalSms = 0;
};

// The program's own way counts characters as typed (see SmsCount); a gateway that
// counts as a GSM network does gets the septets or UCS-2 units and the parts of the
// message it would send (see CountGsmSegments).
MessageCounters CountMessage(const QString& boxText, SegmentCounting counting);

// The message to several recipients, each counted as its gateway counts: the length
// and SMS as the first one's counts, and the SMS to them all.
MessageCounters CountMessageToEach(const QString& boxText, const QList<SegmentCounting>& countings);

// The SMS count as the status bar writes it: "2" for one recipient; "2 × 5 = 10" for
// several; the whole "12" when the recipients' gateways count the message apart.
QString SmsCountText(const MessageCounters& counted);
