// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/MessageCounters.h"

#include "composer/GsmSegments.h"
#include "composer/SmsCount.h"
#include "dispatch/UserGatewayRequest.h"

#include <array>
#include <optional>

// Measures a message in units and SMS, for one way of counting or for recipients that may mix
// ways, and words the result. CountMessageToEach relies on CountMessage and fills the recipients
// and total that SmsCountText reads.
MessageCounters CountMessage(const QString& boxText, SegmentCounting counting) {
    if (counting == SegmentCounting::Program) {
        const auto length = static_cast<int>(boxText.size());
        return {length, SmsCount(length)};
    }
    const SmsSegments segments = CountGsmSegments(UserGatewayMessage(boxText));
    return {segments.units, segments.segments};
}

MessageCounters CountMessageToEach(const QString& boxText, const QList<SegmentCounting>& countings) {
    if (countings.isEmpty()) return CountMessage(boxText, SegmentCounting::Program);
    // Each way is counted once, however many recipients share it.
    std::array<std::optional<MessageCounters>, 2> byWay;
    const auto countedFor = [&](SegmentCounting way) {
        // The way's enum value is the index, so a third way would need a larger array; at() throws
        // beyond it.
        std::optional<MessageCounters>& counted = byWay.at(static_cast<std::size_t>(way));
        if (!counted) counted = CountMessage(boxText, way);
        return *counted;
    };
    // The length and SMS count are those of the first recipient's way; only the total covers the
    // others.
    MessageCounters counted = countedFor(countings.first());
    counted.recipients = static_cast<int>(countings.size());
    counted.totalSms = 0;
    for (const SegmentCounting way : countings) counted.totalSms += countedFor(way).sms;
    return counted;
}

QString SmsCountText(const MessageCounters& counted) {
    if (counted.recipients <= 1) return QString::number(counted.sms);
    // Mixed ways may have no true product: 1 SMS for one recipient and 2 for another total 3, not
    // 1 × 2, so "3" stands alone.
    if (counted.totalSms != counted.sms * counted.recipients) return QString::number(counted.totalSms);
    return QStringLiteral("%1 × %2 = %3").arg(counted.sms).arg(counted.recipients).arg(counted.totalSms);
}
