#include "window/ContactLetters.h"

QString FeedbackLetter(const QString& contactEmail) {
    return QStringLiteral("mailto:") + contactEmail +
           QStringLiteral("?Subject=Zelvano (v 1.3.7 b): Bugs and Suggestions");
}

QString SignUpLetter(const QString& contactEmail, const SignUpFields& fields) {
    return QStringLiteral("mailto:") + contactEmail +
           QStringLiteral("?Subject=Zelvano (v 1.3.7 b): Registration&body=Регистрация программы%0D%0A%0D%0AИмя:%20") +
           fields.name + QStringLiteral("%0D%0AСтрана:%20") + fields.country + QStringLiteral("%0D%0AГород:%20") +
           fields.city + QStringLiteral("%0D%0AE-mail:%20") + fields.email +
           QStringLiteral("%0D%0AДомашняя страничка:%20") + fields.url + QStringLiteral("%0D%0AПримечание:%20") +
           fields.note + QStringLiteral("%0D%0AПолучать новости о новых версиях:%20") +
           (fields.getNews ? QStringLiteral("Да") : QStringLiteral("Нет")) + QStringLiteral("%0D%0A");
}
