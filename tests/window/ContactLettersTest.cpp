// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShellUrl.h"
#include "window/ContactLetters.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The body of a letter as the mail program reads it from the address it is handed.
QString BodyAsRead(const QString& letter) {
    return QUrlQuery(ShellUrl(letter)).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
}

}  // namespace

TEST(ContactLetters, TheFeedbackLetterIsTheAddressWithItsSubject) {
    EXPECT_EQ(FeedbackLetter(QStringLiteral("team@example.org")),
              QStringLiteral("mailto:team@example.org?Subject=Zelvano (v 1.3.7 b): Bugs and Suggestions"));
}

// Every field in its place: blanks at the ends, a raw line break and Cyrillic are
// neither trimmed nor encoded; the characters a letter reserves are.
TEST(ContactLetters, TheSignUpLetterTakesEveryFieldInItsPlace) {
    const SignUpFields fields{.name = QStringLiteral(" Иван & Co "),
                              .country = QStringLiteral("Беларусь"),
                              .city = QStringLiteral("Минск"),
                              .email = QStringLiteral("ivan@example.org"),
                              .url = QStringLiteral("http://example.org/?a=1&b=2#top"),
                              .note = QStringLiteral("100%\r\nвторая строка"),
                              .getNews = true};
    EXPECT_EQ(SignUpLetter(QStringLiteral("team@example.org"), fields),
              QStringLiteral("mailto:team@example.org?Subject=Zelvano (v 1.3.7 b): Registration"
                             "&body=Регистрация программы%0D%0A%0D%0A"
                             "Имя:%20 Иван %26 Co %0D%0A"
                             "Страна:%20Беларусь%0D%0A"
                             "Город:%20Минск%0D%0A"
                             "E-mail:%20ivan@example.org%0D%0A"
                             "Домашняя страничка:%20http:%2F%2Fexample.org%2F%3Fa%3D1%26b%3D2%23top%0D%0A"
                             "Примечание:%20100%25\r\nвторая строка%0D%0A"
                             "Получать новости о новых версиях:%20Да%0D%0A"));
}

// What the mail program reads back is every field as typed, whichever field holds a
// character that would end the body, start an escape or begin a fragment.
TEST(ContactLetters, TheMailProgramReadsEveryFieldAsTyped) {
    const QString typed[] = {
        QStringLiteral("A & B"),   QStringLiteral("%41%"),
        QStringLiteral("x=y"),     QStringLiteral("что?"),
        QStringLiteral("#1"),      QStringLiteral("a/b[c]"),
        QStringLiteral("50% & 5"), QStringLiteral("+7 (495); @:"),
        QStringLiteral("%0D%0A"),  QStringLiteral("Subject=x&body=y"),
    };
    for (const QString& text : typed) {
        SCOPED_TRACE(text.toStdString());
        const SignUpFields fields{.name = text,
                                  .country = text,
                                  .city = text,
                                  .email = text,
                                  .url = text,
                                  .note = text + QStringLiteral("\r\n") + text,
                                  .getNews = false};
        const QString letter = SignUpLetter(QStringLiteral("team@example.org"), fields);
        EXPECT_EQ(BodyAsRead(letter),
                  QStringLiteral("Регистрация программы\r\n\r\nИмя: %1\r\nСтрана: %1\r\nГород: %1\r\nE-mail: %1\r\n"
                                 "Домашняя страничка: %1\r\nПримечание: %1\r\n%1\r\n"
                                 "Получать новости о новых версиях: Нет\r\n")
                      .arg(text));
        EXPECT_EQ(QUrlQuery(ShellUrl(letter)).queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded),
                  QStringLiteral("Zelvano (v 1.3.7 b): Registration"));
    }
}

// The product file names the address; one with a reserved character stays the address.
TEST(ContactLetters, TheAddressKeepsItsReservedCharacters) {
    const QString address = QStringLiteral("team?cc=x&y#z@example.org");
    for (const QString& letter : {FeedbackLetter(address), SignUpLetter(address, {})}) {
        SCOPED_TRACE(letter.toStdString());
        const QUrl url = ShellUrl(letter);
        EXPECT_EQ(url.path(QUrl::FullyDecoded), address);
        EXPECT_TRUE(QUrlQuery(url).queryItemValue(QStringLiteral("Subject")).startsWith(QStringLiteral("Zelvano")));
    }
}
