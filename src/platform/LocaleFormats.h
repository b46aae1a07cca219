// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

// The user's short date and long time formats, as the system writes a date and a
// time of day. Tests pin them with a double.
class LocaleFormats {
public:
    virtual ~LocaleFormats() = default;
    virtual QString ShortDate(const QDate& date) const = 0;
    virtual QString LongTime(const QTime& time) const = 0;
};

// The C library's formats of a locale's LC_TIME category: %x for the short date, %X
// for the long time. The default is the user's own (LC_ALL, LC_TIME, LANG); a locale
// the library does not know falls back to "C".
class CLibraryLocaleFormats final : public LocaleFormats {
public:
    explicit CLibraryLocaleFormats(const QByteArray& localeName = QByteArray());
    ~CLibraryLocaleFormats() override;
    CLibraryLocaleFormats(const CLibraryLocaleFormats&) = delete;
    CLibraryLocaleFormats& operator=(const CLibraryLocaleFormats&) = delete;

    QString ShortDate(const QDate& date) const override;
    QString LongTime(const QTime& time) const override;

private:
    QString format(const char* conversion, const QDate& date, const QTime& time) const;

    void* locale_;  // the C library's locale_t
};
