#pragma once

#include <QString>

// The letters to the makers, as "mailto:" targets for the shell, built around the
// product's contact address. The field texts go in exactly as they stand: nothing is
// trimmed or encoded, a line break inside a field stays a raw CR LF, and the only
// escapes are the letters' own "%0D%0A" line breaks and "%20" blanks.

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
