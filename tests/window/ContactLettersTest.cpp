#include "window/ContactLetters.h"

#include <gtest/gtest.h>

TEST(ContactLetters, TheFeedbackLetterIsTheAddressWithItsSubject) {
    EXPECT_EQ(FeedbackLetter(QStringLiteral("team@example.org")),
              QStringLiteral("mailto:team@example.org?Subject=Zelvano (v 1.3.7 b): Bugs and Suggestions"));
}

// Every field in its place, exactly as typed: blanks at the ends, "&", "%", a raw line
// break and Cyrillic are neither trimmed nor encoded.
TEST(ContactLetters, TheSignUpLetterTakesEveryFieldAsItStands) {
    const SignUpFields fields{.name = QStringLiteral(" Иван & Co "),
                              .country = QStringLiteral("Беларусь"),
                              .city = QStringLiteral("Минск"),
                              .email = QStringLiteral("ivan@example.org"),
                              .url = QStringLiteral("http://example.org/?a=1&b=2"),
                              .note = QStringLiteral("100%\r\nвторая строка"),
                              .getNews = true};
    EXPECT_EQ(SignUpLetter(QStringLiteral("team@example.org"), fields),
              QStringLiteral("mailto:team@example.org?Subject=Zelvano (v 1.3.7 b): Registration"
                             "&body=Регистрация программы%0D%0A%0D%0A"
                             "Имя:%20 Иван & Co %0D%0A"
                             "Страна:%20Беларусь%0D%0A"
                             "Город:%20Минск%0D%0A"
                             "E-mail:%20ivan@example.org%0D%0A"
                             "Домашняя страничка:%20http://example.org/?a=1&b=2%0D%0A"
                             "Примечание:%20100%\r\nвторая строка%0D%0A"
                             "Получать новости о новых версиях:%20Да%0D%0A"));
}
