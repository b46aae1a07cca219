// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LocaleCompare.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The comparison follows the program's default locale; these cases hold in the C
// locale and in a Russian user's.
class LocaleCompareTest : public ::testing::TestWithParam<QLocale::Language> {
protected:
    // Runs before each test body, since the test framework builds a new fixture for every test.
    LocaleCompareTest() { QLocale::setDefault(QLocale(GetParam())); }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    ~LocaleCompareTest() override { QLocale::setDefault(QLocale::system()); }
};

// The sort gives positions, not texts: for b, a it would be 1, 0. This turns them back into texts.
QStringList sorted(const QStringList& texts) {
    QStringList out;
    for (const qsizetype i : SortOrderIgnoringCase(texts)) out.append(texts[i]);
    return out;
}

}  // namespace

TEST_P(LocaleCompareTest, LetterCaseIsIgnored) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Ivan", "ivan", true},    {"Иван", "иВАН", true},  {"ЁЖИК", "ёжик", true},
        {"Ivan", "Ivanov", false}, {"Иван", "Ivan", false}, {"", "", true},
    };
    // Equality and ordering must agree: the comparison gives zero exactly where the texts count as
    // the same. A longer name, or a look-alike in the other script, is different.
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(SameTextIgnoringCase(a, b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(CompareTextIgnoringCase(a, b) == 0, c.same) << c.a << " / " << c.b;
    }
}

TEST_P(LocaleCompareTest, LowerCaseNamesSortAmongUpperCaseOnes) {
    // Sorting by character codes would put Anna before alex and АНТОН before анна, as capitals
    // have lower codes; ignoring case reverses both pairs.
    const QStringList names = {QStringLiteral("Борис"),   QStringLiteral("вера"),  QStringLiteral("анна"),
                               QStringLiteral("Алексей"), QStringLiteral("АНТОН"), QStringLiteral("boris"),
                               QStringLiteral("Anna"),    QStringLiteral("alex")};
    const QStringList latin = {QStringLiteral("alex"), QStringLiteral("Anna"), QStringLiteral("boris")};
    const QStringList cyrillic = {QStringLiteral("Алексей"), QStringLiteral("анна"), QStringLiteral("АНТОН"),
                                  QStringLiteral("Борис"), QStringLiteral("вера")};
    const QStringList order = sorted(names);
    // Which script comes first is the locale's business; within each the order is fixed.
    const QStringList expected = order.first() == QStringLiteral("alex") ? latin + cyrillic : cyrillic + latin;
    EXPECT_EQ(order, expected);
}

TEST_P(LocaleCompareTest, FindsANameWhateverItsCase) {
    const QStringList names = {QStringLiteral("Anna"), QStringLiteral("Иван"), QStringLiteral("Ivan")};
    // The position in the list is returned, and the two scripts are kept apart: иван finds 1, IVAN
    // finds 2. A name that merely begins alike gives -1.
    EXPECT_EQ(IndexOfTextIgnoringCase(names, QStringLiteral("иван")), 1);
    EXPECT_EQ(IndexOfTextIgnoringCase(names, QStringLiteral("IVAN")), 2);
    EXPECT_EQ(IndexOfTextIgnoringCase(names, QStringLiteral("Ivanov")), -1);
}

// Runs every test above once for each locale. The language code becomes part of the test's name,
// which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleCompareTest, ::testing::Values(QLocale::C, QLocale::Russian),
                         [](const auto& info) { return QLocale::languageToCode(info.param).toStdString(); });
