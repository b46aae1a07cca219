// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShellUrl.h"

#include <gtest/gtest.h>

TEST(ShellUrl, EncodesWhatAnAddressCannotHoldAndKeepsTheEscapesThere) {
    struct Case {
        QString target;
        QByteArray url;
    };
    const Case cases[] = {
        {QStringLiteral("http://www.example.org/a/b.html?x=1&y=2#part"),
         "http://www.example.org/a/b.html?x=1&y=2#part"},
        {QStringLiteral("mailto:a@example.org?Subject=Zelvano (v 1.3.7 b): Bugs"),
         "mailto:a@example.org?Subject=Zelvano%20(v%201.3.7%20b):%20Bugs"},
        // Cyrillic as UTF-8; a raw CR LF like the written "%0D%0A"; "%20" stays.
        {QStringLiteral("mailto:a@example.org?body=Имя:%20Ёж\r\nx%0D%0A"),
         "mailto:a@example.org?body=%D0%98%D0%BC%D1%8F:%20%D0%81%D0%B6%0D%0Ax%0D%0A"},
        // A "%" that starts no escape is a percent sign.
        {QStringLiteral("mailto:a@example.org?body=100% %zz 5%"), "mailto:a@example.org?body=100%25%20%25zz%205%25"},
        // A letter has no fragment: its "#" is text. So are the characters no address holds.
        {QStringLiteral("mailto:a@example.org?body=#1 \"<>\\^`{|}\t"),
         "mailto:a@example.org?body=%231%20%22%3C%3E%5C%5E%60%7B%7C%7D%09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const QUrl url = ShellUrl(c.target);
        EXPECT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_EQ(url.toEncoded(), c.url);
    }
}

// What the mail program reads back out of the address is the letter as it was written,
// with the escapes of the text decoded.
TEST(ShellUrl, TheMailProgramReadsTheLetterBack) {
    const QUrl url =
        ShellUrl(QStringLiteral("mailto:a@example.org?Subject=Zelvano (v 1.3.7 b): Registration"
                                "&body=Имя:%20Иван%0D%0AПримечание:%20раз\r\nдва 50%"));
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("a@example.org"));
    EXPECT_EQ(url.query(QUrl::FullyDecoded),
              QStringLiteral("Subject=Zelvano (v 1.3.7 b): Registration&body=Имя: Иван\r\nПримечание: раз\r\nдва 50%"));
}
