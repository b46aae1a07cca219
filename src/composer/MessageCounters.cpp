// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/MessageCounters.h"

#include "composer/GsmSegments.h"
#include "composer/SmsCount.h"
#include "dispatch/UserGatewayRequest.h"

MessageCounters CountMessage(const QString& boxText, SegmentCounting counting) {
    if (counting == SegmentCounting::Program) {
        const auto length = static_cast<int>(boxText.size());
        return {length, SmsCount(length)};
    }
    const SmsSegments segments = CountGsmSegments(UserGatewayMessage(boxText));
    return {segments.units, segments.segments};
}
