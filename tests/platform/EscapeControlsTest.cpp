// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EscapeControls.h"

#include <gtest/gtest.h>

// Checks that control characters are written out as visible escapes, in text by EscapeControls and
// in raw bytes by EscapeControlBytes, while ordinary letters pass unchanged.
TEST(EscapeControls, WritesOutWhatWouldActOnATerminal) {
    const struct {
        QString text;
        const char* shown;
    } cases[] = {
        {QStringLiteral("Мой шлюз"), "Мой шлюз"},
        {QStringLiteral("a\x1b]0;title\x07z"), "a\\x1b]0;title\\x07z"},
        {QStringLiteral("x\r\ny\tz"), "x\\x0d\\x0ay\\x09z"},
        {QStringLiteral("del\x7f") + QChar(0x9B) + QStringLiteral("2J"), "del\\x7f\\x9b2J"},
        {QStringLiteral("evil") + QChar(0x202E) + QStringLiteral("gpj.exe"), "evil\\u202egpj.exe"},
        {QChar(0x202A) + QString(QChar(0x2066)) + QString(QChar(0x2069)), "\\u202a\\u2066\\u2069"},
        // Marks and other right-to-left text are not controls.
        {QStringLiteral("שלום") + QChar(0x200F) + QChar(0x2028), "שלום\u200F\u2028"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeControls(c.text), QString::fromUtf8(c.shown));
    // Only the line feed is kept in this mode; the carriage return before it is still written out.
    EXPECT_EQ(EscapeControls(QStringLiteral("one\ntwo\r\n\x1b"), LineBreaks::Kept),
              QStringLiteral("one\ntwo\\x0d\n\\x1b"));
}

TEST(EscapeControls, EscapesBytesButKeepsTheFramingsLineEnds) {
    // CR LF survives only as a pair, so a lone LF becomes \x0a. Bytes that form UTF-8 are judged
    // as characters: C2 9B is shown as \x9b. Some literals are split because a hex escape would
    // otherwise swallow the letters or digits after it.
    const struct {
        QByteArray bytes;
        QByteArray shown;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"a\nb\rc\x1b[2J\x7f", "a\\x0ab\\x0dc\\x1b[2J\\x7f"},
        {"\xD0\x9F\xD1\x80\xD0\xB8", "\xD0\x9F\xD1\x80\xD0\xB8"},  // "При" in UTF-8
        {"\xE2\x80\xAE"
         "abc\xC2\x9B",
         "\\u202eabc\\x9b"},  // U+202E and C1 CSI in UTF-8
        {"\x9B"
         "2J \xC0\xE1",
         "\\x9b2J \xC0\xE1"},  // Windows-1251 bytes outside UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeControlBytes(c.bytes), c.shown) << c.bytes.toStdString();
}
