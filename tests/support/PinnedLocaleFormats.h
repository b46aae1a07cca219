// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LocaleFormats.h"

// The Russian regional formats, whatever the machine's locale: 14.11.2002 and 12:36:59.
class PinnedLocaleFormats : public LocaleFormats {
public:
    QString ShortDate(const QDate& date) const override { return date.toString(QStringLiteral("dd.MM.yyyy")); }
    QString LongTime(const QTime& time) const override { return time.toString(QStringLiteral("HH:mm:ss")); }
};
