// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The letters to the makers, as "mailto:" targets for the shell, built around the
// product's contact address. The field texts go in as they stand, nothing trimmed, a line
// break inside a field a raw CR LF, except that the characters a "mailto:" letter
// reserves ("%", "&", "=", "?", "#", "/", "[", "]") are percent-encoded, so that every
// field reaches the mail program whole. The letters' own escapes are the "%0D%0A" line
// breaks and the "%20" blanks.

// The feedback letter: "mailto:", the address, a fixed subject.
QString FeedbackLetter(const QString& contactEmail);

// What the sign-up form holds.
struct SignUpFields {
    QString name;
    QString country;  // the picked item or whatever was typed
    QString city;
    QString email;
    QString url;
    QString note;  // the memo's whole text, line breaks as CR LF
    bool getNews = true;
};

// The sign-up letter: the subject and a body with one line per field.
QString SignUpLetter(const QString& contactEmail, const SignUpFields& fields);
