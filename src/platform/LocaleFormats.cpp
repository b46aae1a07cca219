// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LocaleFormats.h"

#include <QStringDecoder>

#include <langinfo.h>
#include <clocale>
#include <ctime>

namespace {

locale_t localeOf(void* handle) { return static_cast<locale_t>(handle); }

}  // namespace

CLibraryLocaleFormats::CLibraryLocaleFormats(const QByteArray& localeName) {
    // A locale object of our own, so that the process-wide locale stays as it is. All
    // categories: the character set of the formatted text is the one of LC_CTYPE.
    locale_t locale = newlocale(LC_ALL_MASK, localeName.constData(), locale_t(nullptr));
    if (!locale) locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    locale_ = locale;
}

CLibraryLocaleFormats::~CLibraryLocaleFormats() {
    if (locale_) freelocale(localeOf(locale_));
}

QString CLibraryLocaleFormats::ShortDate(const QDate& date) const { return format("%x", date, QTime(0, 0)); }

QString CLibraryLocaleFormats::LongTime(const QTime& time) const { return format("%X", QDate(2000, 1, 1), time); }

QString CLibraryLocaleFormats::format(const char* conversion, const QDate& date, const QTime& time) const {
    std::tm parts{};
    parts.tm_year = date.year() - 1900;
    parts.tm_mon = date.month() - 1;
    parts.tm_mday = date.day();
    parts.tm_wday = date.dayOfWeek() % 7;
    parts.tm_yday = date.dayOfYear() - 1;
    parts.tm_hour = time.hour();
    parts.tm_min = time.minute();
    parts.tm_sec = time.second();
    parts.tm_isdst = -1;
    char text[256];
    const std::size_t length = strftime_l(text, sizeof text, conversion, &parts, localeOf(locale_));
    const QByteArray bytes(text, static_cast<qsizetype>(length));
    // The text is in the locale's own character set.
    QStringDecoder decoder(nl_langinfo_l(CODESET, localeOf(locale_)));
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromLocal8Bit(bytes);
}
