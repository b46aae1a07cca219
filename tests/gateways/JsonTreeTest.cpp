// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/JsonTree.h"

#include <gtest/gtest.h>

namespace {

// Where ParseJson stops, as "line:column reason", or "ok".
QString verdictOf(const QString& text) {
    // The parsed value is dropped, as the callers need only whether parsing threw and where.
    try {
        ParseJson(text);
        return QStringLiteral("ok");
    } catch (const JsonSyntaxError& e) {
        // The error carries an offset into the text, so the same text is needed to turn it into a
        // line and a column, both counted from 1.
        const TextPosition at = PositionInText(text, e.offset());
        return QStringLiteral("%1:%2 %3").arg(at.line).arg(at.column).arg(e.message());
    }
}

}  // namespace

// The column is that of the first character that cannot stand there. In {"a": 1,} the comma is the
// eighth character, so the brace after it gives 1:9. A bad hex digit is reported at the digit, an
// unpaired surrogate at the backslash of its escape, and a repeated name at its opening quote.
TEST(JsonTree, RefusesWhatRfc8259RefusesAndSaysWhere) {
    const struct {
        const char* text;
        const char* verdict;  // the start of it
    } cases[] = {
        {R"({"a": [1, -0.5e+3, true, false, null, "x"]})", "ok"},
        {"  \"\\u0416\\uD83D\\uDE00\"  ", "ok"},
        {"{\"a\": 1,}", "1:9 ожидалось имя"},
        {"{\"a\": 1\n \"b\": 2}", "2:2 ожидалась «,» или «}»"},
        {"[1 2]", "1:4 ожидалась «,» или «]»"},
        {"{'a': 1}", "1:2 ожидалось имя"},
        {"01", "1:2 лишний текст"},
        {"1.", "1:3 после десятичной точки"},
        {"-", "1:2 после «-»"},
        {"1e", "1:3 в показателе"},
        {"\"a\nb\"", "1:3 управляющий символ"},
        {"\"\\x\"", "1:3 неизвестная escape"},
        {"\"\\u12G4\"", "1:6 после \\u"},
        {"\"\\uDE00\"", "1:2 \\u-escape второй половины"},
        {"\"\\uD83D\"", "1:2 \\u-escape первой половины"},
        {"\"abc", "1:5 строка не закрыта"},
        {"{\"id\": 1, \"id\": 2}", "1:11 имя «id» уже было"},
        {"tru", "1:1 ожидалось значение"},
        {"", "1:1 текст кончился"},
        {"{} {}", "1:4 лишний текст"},
    };
    // Only the beginning is compared, so the table can leave out the rest of a long reason.
    for (const auto& c : cases)
        EXPECT_TRUE(verdictOf(QString::fromUtf8(c.text)).startsWith(QString::fromUtf8(c.verdict)))
            << c.text << " -> " << verdictOf(QString::fromUtf8(c.text)).toStdString();
}

TEST(JsonTree, RefusesNestingDeeperThanItsLimitInsteadOfOverflowing) {
    // Nesting exactly as deep as the limit is still accepted.
    EXPECT_EQ(verdictOf(QString(kJsonMaxDepth, QLatin1Char('[')) + QString(kJsonMaxDepth, QLatin1Char(']'))),
              QStringLiteral("ok"));
    // These brackets are never closed either, so the reason is checked: it must speak of nesting,
    // which shows that parsing stopped at the limit and not at the end of the text.
    EXPECT_TRUE(verdictOf(QString(100000, QLatin1Char('['))).contains(QStringLiteral("вложенность")));
}

// The number 1.50 keeps its final zero and "z" stays before "a", so the tree must hold a number's
// own spelling and the order of the names.
TEST(JsonTree, WritesBackCompactlyInTheOrderOfTheText) {
    const QString text = QStringLiteral(R"({ "z": [1.50, "a\"b\\c\u0001\n"], "a": {"é": null} })");
    EXPECT_EQ(WriteJson(ParseJson(text)),
              QStringLiteral("{\"z\":[1.50,\"a\\\"b\\\\c\\u0001\\n\"],\"a\":{\"é\":null}}"));
    EXPECT_EQ(WriteJson(ParseJson(text), true),
              QStringLiteral("{\"z\":[1.50,\"a\\\"b\\\\c\\u0001\\n\"],\"a\":{\"\\u00e9\":null}}"));
}

// In a pointer ~1 stands for a slash and ~0 for a tilde, so "/a~1b" finds "a/b". An index may not
// have a leading zero, "-" means the place after the last element and so finds nothing, and a
// pointer that is not empty must start with a slash.
TEST(JsonTree, ResolvesPointersAsRfc6901Does) {
    // The example document of RFC 6901, section 5.
    const JsonValue doc = ParseJson(QStringLiteral(
        R"({"foo": ["bar", "baz"], "": 0, "a/b": 1, "c%d": 2, "e^f": 3, "g|h": 4, "i\\j": 5, "k\"l": 6, " ": 7, "m~n": 8})"));
    const struct {
        const char* pointer;
        const char* value;  // as JSON; null for none
    } cases[] = {
        {"", nullptr},
        {"/foo", R"(["bar","baz"])"},
        {"/foo/0", R"("bar")"},
        {"/", "0"},
        {"/a~1b", "1"},
        {"/c%d", "2"},
        {"/e^f", "3"},
        {"/g|h", "4"},
        {"/i\\j", "5"},
        {"/k\"l", "6"},
        {"/ ", "7"},
        {"/m~0n", "8"},
        {"/foo/2", nullptr},
        {"/foo/01", nullptr},
        {"/foo/-", nullptr},
        {"/nope", nullptr},
        {"/foo/0/x", nullptr},
        {"foo", nullptr},
        {"/m~2n", nullptr},
    };
    for (const auto& c : cases) {
        const JsonValue* found = ResolveJsonPointer(doc, QString::fromUtf8(c.pointer));
        // The empty pointer means the whole document, so the address of doc itself is expected. It
        // has to be tested first, because its null in the table would otherwise be read as "finds
        // nothing".
        if (QByteArray(c.pointer).isEmpty()) {
            EXPECT_EQ(found, &doc);
        } else if (c.value) {
            ASSERT_NE(found, nullptr) << c.pointer;
            EXPECT_EQ(WriteJson(*found), QString::fromUtf8(c.value)) << c.pointer;
        } else {
            EXPECT_EQ(found, nullptr) << c.pointer;
        }
    }
}

TEST(JsonTree, ComparesNumbersByValueAndObjectsWhateverTheirOrder) {
    const auto same = [](const char* a, const char* b) {
        return JsonEquals(ParseJson(QString::fromUtf8(a)), ParseJson(QString::fromUtf8(b)));
    };
    // The two spellings differ but the value is the same, so the comparison cannot rest on the
    // text kept for writing.
    EXPECT_TRUE(same("100", "1e2"));
    EXPECT_TRUE(same(R"({"a": 1, "b": [true]})", R"({"b": [true], "a": 1.0})"));
    // A string never equals a number, even with the same characters. Below, an extra member or
    // another order of array elements also makes values differ.
    EXPECT_FALSE(same("\"100\"", "100"));
    EXPECT_FALSE(same(R"({"a": 1})", R"({"a": 1, "b": 2})"));
    EXPECT_FALSE(same("[1, 2]", "[2, 1]"));
    EXPECT_FALSE(same("null", "false"));
}
