// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/SignatureFile.h"
#include "platform/ZelvanoError.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

// The failure's message; empty when the call succeeded.
template <typename Call>
QString failureOf(Call call) {
    try {
        call();
    } catch (const ZelvanoError& failure) {
        return failure.message();
    }
    return {};
}

}  // namespace

TEST(SignatureText, LinesEndAtCrLfOrBothAndNulEndsTheText) {
    struct Case {
        QByteArray bytes;
        QStringList phrases;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},  // a final break adds no phrase
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\n", {"a", "b", "c"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},  // an empty middle line is an empty phrase
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR are two breaks
        {"a\r\r\n", {"a", ""}},
        {QByteArray("a\r\nb\0c\r\n", 8), {"a", "b"}},
        {QByteArray("\0a", 2), {}},
        {"  \r\n-\r\n&x", {"  ", "-", "&x"}},  // kept as written: not trimmed
        {"\xd1\x20\xf3\xe2\xe0\xe6\xe5\xed\xe8\xe5\xec,\r\n", {QStringLiteral("С уважением,")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toPercentEncoding().toStdString());
        EXPECT_EQ(SplitSignatureText(c.bytes), c.phrases);
    }
}

TEST(SignatureText, EveryPhraseIsWrittenInWindows1251WithCrLfAfterIt) {
    EXPECT_EQ(JoinSignatureText({}), QByteArray());
    EXPECT_EQ(JoinSignatureText({QStringLiteral("Пиши,"), QString(), QStringLiteral(" a ")}),
              QByteArray("\xcf\xe8\xf8\xe8,\r\n\r\n a \r\n"));
    const QStringList phrases = {QStringLiteral("Удачи,"), QString(), QStringLiteral("-"), QStringLiteral("&Да")};
    EXPECT_EQ(SplitSignatureText(JoinSignatureText(phrases)), phrases);
    EXPECT_THROW(JoinSignatureText({QStringLiteral("ü")}), ZelvanoError);
}

class SignatureFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Data"))); }

    QString path() const { return SignaturesPath(dir.path()); }

    QTemporaryDir dir;
    SignatureFile file;
};

TEST_F(SignatureFileTest, ThePathIsTheDataFolderOfTheInstallDirectory) {
    EXPECT_EQ(path(), dir.path() + QStringLiteral("/Data/Signatures.txt"));
    EXPECT_EQ(SignaturesPath(QString()), QStringLiteral("/Data/Signatures.txt"));
}

TEST_F(SignatureFileTest, ALoadedFileIsReplacedWithTheList) {
    WriteFileBytes(path(), "one\r\ntwo");
    EXPECT_EQ(file.Load(path()), (QStringList{"one", "two"}));
    file.Save(path(), {"one", "два"});
    EXPECT_EQ(FileBytes(path()), QByteArray("one\r\n\xe4\xe2\xe0\r\n"));
    file.Save(path(), {});
    EXPECT_EQ(FileBytes(path()), QByteArray());
}

// A file that was missing when the list was loaded may be made from the list; once
// made, the list is the file's.
TEST_F(SignatureFileTest, AMissingFileCannotBeLoadedButIsMadeOnSaving) {
    EXPECT_EQ(failureOf([&] { file.Load(path()); }), QStringLiteral("Cannot open file ") + path());
    file.Save(path(), {"a"});
    EXPECT_EQ(FileBytes(path()), QByteArray("a\r\n"));
    file.Save(path(), {"a", "b"});
    EXPECT_EQ(FileBytes(path()), QByteArray("a\r\nb\r\n"));
}

// The list does not come from the file in any of these, and the file that is there is
// left exactly as it is.
TEST_F(SignatureFileTest, AFileTheListDidNotComeFromIsNeverReplaced) {
    const QByteArray users = "mine\r\n";
    struct Case {
        const char* what;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"never loaded", [] {}},
        {"missing when loaded, made since",
         [&] {
             QFile::remove(path());
             EXPECT_THROW(file.Load(path()), ZelvanoError);
             WriteFileBytes(path(), users);
         }},
        {"loaded, then a load that failed",
         [&] {
             file.Load(path());
             QFile::remove(path());
             EXPECT_THROW(file.Load(path()), ZelvanoError);
             WriteFileBytes(path(), users);
         }},
        {"loaded from another file",
         [&] {
             WriteFileBytes(dir.path() + QStringLiteral("/other.txt"), "x\r\n");
             file.Load(dir.path() + QStringLiteral("/other.txt"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file = SignatureFile();
        WriteFileBytes(path(), users);
        c.before();
        EXPECT_EQ(failureOf([&] { file.Save(path(), {"built-in"}); }),
                  QStringLiteral("Файл подписей %1 не был загружен, поэтому он оставлен без изменений: "
                                 "изменения списка в него не записаны")
                      .arg(path()));
        EXPECT_EQ(FileBytes(path()), users);
    }
}

// A folder where the file should be: it exists, and it cannot be read or replaced.
TEST_F(SignatureFileTest, AnUnreadableFileFailsToLoadAndStaysAsItIs) {
    ASSERT_TRUE(QDir().mkdir(path()));
    EXPECT_EQ(failureOf([&] { file.Load(path()); }), QStringLiteral("Cannot open file ") + path());
    EXPECT_FALSE(failureOf([&] { file.Save(path(), {"a"}); }).isEmpty());
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(SignatureFileTest, AFileThatCannotBeMadeFailsWithItsPath) {
    const QString nowhere = SignaturesPath(dir.path() + QStringLiteral("/no-such-folder"));
    EXPECT_EQ(failureOf([&] { file.Save(nowhere, {"a"}); }), QStringLiteral("Cannot create file ") + nowhere);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// The new content is written to a file of its own and then put in the old one's place,
// so the old file is never half overwritten: a second (hard) link to the old file
// still holds the old content, and nothing else is left beside the new one.
TEST_F(SignatureFileTest, SavingPutsANewFileInPlaceOfTheOldOne) {
    WriteFileBytes(path(), "old\r\n");
    file.Load(path());
    const QString secondName = dir.path() + QStringLiteral("/old-link");
    ASSERT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(secondName).constData()), 0);
    file.Save(path(), {"new"});
    EXPECT_EQ(FileBytes(path()), QByteArray("new\r\n"));
    EXPECT_EQ(FileBytes(secondName), QByteArray("old\r\n"));
    EXPECT_EQ(
        QDir(dir.path() + QStringLiteral("/Data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{QStringLiteral("Signatures.txt")});
}
