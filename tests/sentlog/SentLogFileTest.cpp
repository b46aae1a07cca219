// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"
#include "sentlog/SentLogFile.h"
#include "sentlog/SentLogRows.h"
#include "support/PinnedLocaleFormats.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the text log of sent messages from both ends: AppendSentLog adds a line in Windows-1251
// and LoadSentLog turns the file into SentLogRows. The fixture supplies an installation folder
// with its Data subfolder, and its helpers read and replace the log's raw bytes, so the format is
// compared exactly and not through the code under test. Separate tests cover the time stamp that
// begins a line and the locale formats it is built from. Appending to an impossible place throws,
// while loading a missing log shows a dialog and leaves the rows empty.
class SentLogFileTest : public ::testing::Test {
protected:
    // AppendSentLog does not create Data itself, so it must exist beforehand. If this fails,
    // GoogleTest skips the test body.
    void SetUp() override { ASSERT_TRUE(QDir(installDir()).mkpath(QStringLiteral("Data"))); }

    QString installDir() const { return root.path(); }
    QString logPath() const { return root.filePath(QStringLiteral("Data/Sent.log")); }

    // A log that cannot be opened reads as empty, so a test that cares about the difference has to
    // check for the file itself.
    QByteArray logBytes() const {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeLog(const QString& text) const {
        // Opening with WriteOnly truncates, so the given text replaces whatever the log held.
        QFile file(logPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Cp1251::fromUnicode(text));
    }

    QTemporaryDir root;
};

}  // namespace

TEST(SentLogTimeStamp, TheShortDateABlankAndTheLongTimeButTheDateAloneAtMidnight) {
    const PinnedLocaleFormats russian;
    struct Case {
        QTime time;
        QString stamp;
    };
    // Midnight is judged in whole seconds: 00:00:00.999 still gives the date alone, and 00:00:01
    // is the first time to be written out.
    const Case cases[] = {
        {QTime(12, 36, 59), QStringLiteral("14.11.2002 12:36:59")},
        {QTime(0, 0, 0), QStringLiteral("14.11.2002")},
        {QTime(0, 0, 0, 999), QStringLiteral("14.11.2002")},  // to the second
        {QTime(0, 0, 1), QStringLiteral("14.11.2002 00:00:01")},
        {QTime(23, 59, 59), QStringLiteral("14.11.2002 23:59:59")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SentLogTimeStamp(QDateTime(QDate(2002, 11, 14), c.time), russian), c.stamp) << c.stamp.toStdString();
}

// The C library's %x and %X; only "C" is sure to exist on every machine, and an
// unknown locale falls back to it.
TEST(CLibraryLocaleFormats, WritesTheLocalesShortDateAndLongTime) {
    for (const QByteArray& name : {QByteArray("C"), QByteArray("xx_NOWHERE.UTF-8")}) {
        const CLibraryLocaleFormats formats(name);
        // In the "C" locale %x puts the month first and shortens the year, so 14 November 2002 is
        // 11/14/02.
        EXPECT_EQ(formats.ShortDate(QDate(2002, 11, 14)), QStringLiteral("11/14/02")) << name.constData();
        EXPECT_EQ(formats.LongTime(QTime(12, 36, 59)), QStringLiteral("12:36:59")) << name.constData();
    }
}

TEST_F(SentLogFileTest, TheFirstLineCreatesTheFileWithExactlyThatLine) {
    ASSERT_FALSE(QFile::exists(logPath()));
    // The file gets no header: the stamp, the name with the number in parentheses and the text,
    // parted by percent signs and closed by CR LF, are its whole content.
    AppendSentLog(installDir(), QStringLiteral("14.11.2002 12:36:59"), QStringLiteral("Мама"),
                  QStringLiteral("70000000000"), QStringLiteral("Буду в семь"));
    EXPECT_EQ(logBytes(),
              Cp1251::fromUnicode(QStringLiteral("14.11.2002 12:36:59%Мама (70000000000)%Буду в семь\r\n")));
}

TEST_F(SentLogFileTest, LinesAreAppendedAsTheyStandAndReadBack) {
    writeLog(QStringLiteral("1%старая (1)%строка\r\n"));
    struct Line {
        QString stamp, name, number, message;
    };
    // Nothing in the fields is escaped, so these lines try what can upset a reader: a percent sign
    // in the message, one in the name, a line break at the start of the message, and blanks at
    // both ends.
    const Line lines[] = {
        {QStringLiteral("2"), QStringLiteral("Коля"), QStringLiteral("79161234567"), QStringLiteral("50% скидка")},
        {QStringLiteral("3"), QStringLiteral("Сто%"), QStringLiteral("7"), QStringLiteral("текст")},
        {QStringLiteral("4"), QStringLiteral("Мама"), QStringLiteral("7"), QStringLiteral("\r\nсо второй строки")},
        {QStringLiteral("5"), QStringLiteral("Мама"), QStringLiteral("7"), QStringLiteral("  пробелы  ")},
    };
    for (const Line& l : lines) AppendSentLog(installDir(), l.stamp, l.name, l.number, l.message);
    EXPECT_EQ(logBytes(), Cp1251::fromUnicode(QStringLiteral("1%старая (1)%строка\r\n"
                                                             "2%Коля (79161234567)%50% скидка\r\n"
                                                             "3%Сто% (7)%текст\r\n"
                                                             "4%Мама (7)%\r\nсо второй строки\r\n"
                                                             "5%Мама (7)%  пробелы  \r\n")));

    ScriptedDialogs dialogs;
    SentLogRows rows;
    // Reading splits a line at its first two percent signs and leaves the rest to the message.
    // "50% скидка" therefore survives, while "3%Сто% (7)%текст" yields the recipient "Сто" and the
    // message " (7)%текст". The log has six lines of text but gives five rows.
    LoadSentLog(installDir(), dialogs, rows);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.Text(1, SentLogRows::Field::Message), QStringLiteral("50% скидка"));
    EXPECT_EQ(rows.Text(2, SentLogRows::Field::Recipient), QStringLiteral("Сто"));
    EXPECT_EQ(rows.Text(2, SentLogRows::Field::Message), QStringLiteral(" (7)%текст"));
    EXPECT_EQ(rows.Text(3, SentLogRows::Field::Message), QString());  // the continuation line makes no row
    EXPECT_EQ(rows.Text(4, SentLogRows::Field::Caption), QStringLiteral("5"));
}

TEST_F(SentLogFileTest, WithoutTheDataFolderNothingIsWritten) {
    ASSERT_TRUE(QDir(installDir()).rmdir(QStringLiteral("Data")));
    try {
        AppendSentLog(installDir(), QStringLiteral("1"), QStringLiteral("Мама"), QStringLiteral("7"),
                      QStringLiteral("x"));
        // Reached only when the append returns normally, so a silent success counts as a failure
        // too.
        FAIL() << "the append did not fail";
    } catch (const ZelvanoError& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(logPath()));
    }
    // The failed append must not have made the folder on its way.
    EXPECT_FALSE(QDir(installDir()).exists(QStringLiteral("Data")));
}

// A time format of the user's locale or a name from the registry may hold a character
// Windows-1251 lacks: the line is written all the same, with "?" for each such
// character, as the platform's own conversion writes it.
TEST_F(SentLogFileTest, ACharacterTheCodePageLacksIsLoggedAsAQuestionMark) {
    writeLog(QStringLiteral("1%старая (1)%строка\r\n"));
    const QByteArray before = logBytes();
    // The two μ give two question marks, but the emoji gives one although it takes two UTF-16
    // units in a QString: the replacement goes by character, not by unit.
    AppendSentLog(installDir(), QStringLiteral("14.11.2002 12μμ36"), QStringLiteral("Мама年"), QStringLiteral("7"),
                  QStringLiteral("смайлик 😀"));
    EXPECT_EQ(logBytes(), before + Cp1251::fromUnicode(QStringLiteral("14.11.2002 12??36%Мама? (7)%смайлик ?\r\n")));
}

TEST_F(SentLogFileTest, AMissingLogShowsTheErrorDialogEveryTimeAndNoRows) {
    ScriptedDialogs dialogs;
    // The rows start out filled, so a size of 0 after loading proves that a failed load clears
    // what was shown before.
    SentLogRows rows(Cp1251::fromUnicode(QStringLiteral("old%rows (1)%x\r\n")), true);
    // Loading twice shows that the error is not remembered and suppressed: two calls, two dialogs.
    for (int time = 0; time < 2; ++time) LoadSentLog(installDir(), dialogs, rows);
    EXPECT_EQ(rows.size(), 0);
    ASSERT_EQ(dialogs.shown.size(), 2);
    for (const ScriptedDialogs::Shown& shown : dialogs.shown) {
        EXPECT_EQ(shown.text, QStringLiteral("Не могу найти файл по указанному пути. "));
        EXPECT_EQ(shown.kind, MsgDlgType::Error);
        EXPECT_EQ(shown.buttons, MsgDlgButtons(MsgDlgBtn::OK));
    }

    // A folder in the file's place is no file either.
    ASSERT_TRUE(QDir(installDir()).mkpath(QStringLiteral("Data/Sent.log")));
    // The path exists now, so a mere test for existence would pass; the load must still report the
    // error, bringing the count from 2 to 3.
    LoadSentLog(installDir(), dialogs, rows);
    EXPECT_EQ(dialogs.shown.size(), 3);
}
