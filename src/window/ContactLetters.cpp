// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ContactLetters.h"

namespace {

// A text put into a letter's address or into one of its header fields. The characters
// that would end the field or the letter's header part ("&", "=", "?", "#"), start an
// escape ("%"), or that a "mailto:" address reserves besides ("/", "[", "]") are
// percent-encoded, so the mail program shows the text as typed. Everything else goes
// as it stands; the shell's URL encoding takes care of blanks, line breaks and Cyrillic.
QString FieldText(const QString& text) {
    QString encoded;
    encoded.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '%':
            case '&':
            case '=':
            case '?':
            case '#':
            case '/':
            case '[':
            case ']':
                encoded += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
                break;
            default:
                encoded += c;
        }
    }
    return encoded;
}

}  // namespace

QString FeedbackLetter(const QString& contactEmail) {
    return QStringLiteral("mailto:") + FieldText(contactEmail) +
           QStringLiteral("?Subject=Zelvano (v 1.3.7 b): Bugs and Suggestions");
}

QString SignUpLetter(const QString& contactEmail, const SignUpFields& fields) {
    return QStringLiteral("mailto:") + FieldText(contactEmail) +
           QStringLiteral("?Subject=Zelvano (v 1.3.7 b): Registration&body=Регистрация программы%0D%0A%0D%0AИмя:%20") +
           FieldText(fields.name) + QStringLiteral("%0D%0AСтрана:%20") + FieldText(fields.country) +
           QStringLiteral("%0D%0AГород:%20") + FieldText(fields.city) + QStringLiteral("%0D%0AE-mail:%20") +
           FieldText(fields.email) + QStringLiteral("%0D%0AДомашняя страничка:%20") + FieldText(fields.url) +
           QStringLiteral("%0D%0AПримечание:%20") + FieldText(fields.note) +
           QStringLiteral("%0D%0AПолучать новости о новых версиях:%20") +
           (fields.getNews ? QStringLiteral("Да") : QStringLiteral("Нет")) + QStringLiteral("%0D%0A");
}
