// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Installation.h"
#include "composer/BuiltInSignatures.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "support/DamagedHive.h"
#include "support/FailureOf.h"
#include "support/FileBytes.h"
#include "support/RunProgram.h"
#include "support/TempHives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The marker text tells a missing key from a key whose value is empty. Opening for reading only
// keeps this check from creating the very key it looks for.
QString storedInstallDir() {
    Registry reg;
    if (!reg.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Zelvano"))) return QStringLiteral("<no key>");
    return reg.readString(QStringLiteral("InstallDir"));
}

// Every file under the directory with its size and time of last change.
QStringList snapshot(const QString& dir) {
    QStringList entries;
    // Folders and hidden files are included, so a file left behind shows up, and so does one made
    // and removed again, through its folder's time of change.
    for (QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo info(it.next());
        entries.append(QStringLiteral("%1 %2 %3")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    // The iterator promises no order, and two snapshots are compared element by element.
    entries.sort();
    return entries;
}

class InstallationTest : public ::testing::Test {
protected:
    // The fixture does not create it: making this directory is part of what Install() is tested
    // for.
    QString dir() const { return hives.path() + QStringLiteral("/zelvano"); }
    TempHives hives;
    // Short contents in place of the real help and icon, enough to tell which file was written
    // where.
    const QList<InstalledFile> files = {{QStringLiteral("Zelvano.hlp"), "help"},
                                        {QStringLiteral("zelvano.ico"), "icon"}};
};

}  // namespace

TEST_F(InstallationTest, MakesTheInstallationAndWritesInstallDir) {
    // The trailing slash is there to be dropped from the stored InstallDir below. The returned
    // list tells what was done and is empty when there was nothing to do.
    EXPECT_FALSE(Install(dir() + QStringLiteral("/"), files).isEmpty());

    const QByteArray written = FileBytes(dir() + QStringLiteral("/Data/Signatures.txt"));
    // Windows-1251, CR LF after every phrase, the last one included.
    EXPECT_TRUE(written.startsWith("\xC1\xE5\xF0\xE5\xE3\xE8 \xF1\xE5\xE1\xFF,\r\n"));  // "Береги себя,"
    EXPECT_TRUE(written.endsWith("\xD3\xE4\xE0\xF7\xE8,\r\n"));                         // "Удачи,"
    // As many line ends as phrases: together with the check of the last phrase, this shows one
    // phrase to a line and no blank line at the end.
    EXPECT_EQ(written.count("\r\n"), BuiltInSignatures().size());
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Zelvano.hlp")), QByteArray("help"));
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/zelvano.ico")), QByteArray("icon"));
    // An empty log, so that the first look at the sent messages shows an empty list.
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Data/Sent.log")), QByteArray());
    EXPECT_EQ(storedInstallDir(), dir());  // absolute, without the trailing separator
}

TEST_F(InstallationTest, RunningTwiceChangesNothing) {
    Install(dir(), files);
    const QStringList before = snapshot(dir());
    EXPECT_EQ(Install(dir(), files), QStringList());
    // The snapshot holds times in milliseconds, so even rewriting a file with the same bytes would
    // normally show.
    EXPECT_EQ(snapshot(dir()), before);
    EXPECT_EQ(storedInstallDir(), dir());
}

TEST_F(InstallationTest, NeverOverwritesTheUsersSignaturesButRenewsItsOwnFiles) {
    // Lays out what a user may have before the first installation runs: signatures and a log with
    // contents of their own, and an outdated help file.
    QDir().mkpath(dir() + QStringLiteral("/Data"));
    WriteFileBytes(dir() + QStringLiteral("/Data/Signatures.txt"), "\xCC\xEE\xE8\r\n");
    WriteFileBytes(dir() + QStringLiteral("/Data/Sent.log"), "1%x (7)%y\r\n");
    WriteFileBytes(dir() + QStringLiteral("/Zelvano.hlp"), "old help");
    Install(dir(), files);
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Data/Signatures.txt")), QByteArray("\xCC\xEE\xE8\r\n"));
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Data/Sent.log")), QByteArray("1%x (7)%y\r\n"));
    // The help file is the program's own and is replaced because its contents differ, while the
    // two files above belong to the user and stay.
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Zelvano.hlp")), QByteArray("help"));
}

TEST_F(InstallationTest, FailsClearlyWhereTheDirectoryCannotBeMade) {
    // A plain file stands where a parent folder is needed, so no directory can be made below it.
    WriteFileBytes(hives.path() + QStringLiteral("/file"), "x");
    try {
        Install(hives.path() + QStringLiteral("/file/zelvano"), files);
        // Reached only if Install() returns normally. The catch block is used because the message
        // is examined, not just the type.
        FAIL() << "no failure";
    } catch (const ZelvanoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("file/zelvano"))) << e.what();
    }
    // InstallDir is recorded after the directory is made: a failed installation must not leave a
    // path that leads nowhere, and here not even the key exists.
    EXPECT_EQ(storedInstallDir(), QStringLiteral("<no key>"));
}

TEST_F(InstallationTest, ADamagedRegistryFileStopsItBeforeAnythingIsMade) {
    PutDamagedHive();
    const QString failure = FailureOf([this] { Install(dir(), files); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Файл реестра ") + Registry::hivePath(RootKey::CurrentUser)))
        << failure.toStdString();
    // The registry is checked first, so a file that cannot be read leaves no half-made
    // installation behind.
    EXPECT_FALSE(QFileInfo::exists(dir()));
    EXPECT_EQ(FileBytes(Registry::hivePath(RootKey::CurrentUser)), kDamagedHiveBytes);
}

TEST_F(InstallationTest, TheDefaultDirectoryFollowsXdgDataHome) {
    // The environment belongs to the whole test process, so the value is kept and put back for
    // later tests. A variable that was not set reads as empty here and stays unset at the end.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(DefaultInstallDir(), QStringLiteral("/data/home/zelvano"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultInstallDir(), QDir::homePath() + QStringLiteral("/.local/share/zelvano"));
    if (!old.isEmpty()) qputenv("XDG_DATA_HOME", old);
}

// The program itself, as run.sh runs it.
TEST_F(InstallationTest, TheSetupProgramInstallsTheHelpFileAndIcon) {
    // Shared by both runs, so that the second one repeats the first exactly.
    const auto run = [this] {
        QProcess setup;
        setup.start(QStringLiteral(ZELVANO_SETUP_PROGRAM), {dir()});
        EXPECT_TRUE(setup.waitForFinished(30000));
        EXPECT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    };
    run();
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Zelvano.hlp")), FileBytes(QStringLiteral(ZELVANO_HELP_FILE)));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    EXPECT_TRUE(FileBytes(dir() + QStringLiteral("/zelvano.ico")).startsWith(QByteArray("\0\0\1\0", 4)));
    EXPECT_TRUE(QFileInfo(dir() + QStringLiteral("/Data/Signatures.txt")).isFile());
    EXPECT_EQ(storedInstallDir(), dir());
    const QStringList before = snapshot(dir());
    run();
    EXPECT_EQ(snapshot(dir()), before);
}

namespace {

// Starts the setup program in a chosen working directory, against which it resolves a relative
// path argument.
FinishedProgram runSetup(const QStringList& arguments, const QString& workingDirectory) {
    return RunProgram(QStringLiteral(ZELVANO_SETUP_PROGRAM), arguments, QProcessEnvironment::systemEnvironment(),
                      workingDirectory);
}

}  // namespace

// Standard output that takes nothing (the full device) is a failure, though the
// installation is made: exit 1, and standard error names the first line not written.
TEST_F(InstallationTest, AFailedWriteToStandardOutputExitsWithOne) {
    const FinishedProgram help = RunProgram(QStringLiteral(ZELVANO_SETUP_PROGRAM), {"--help"},
                                            QProcessEnvironment::systemEnvironment(), QString(), "/dev/full");
    // Showing help makes nothing, yet losing its text is a failure as well.
    EXPECT_EQ(help.exitCode, 1);
    EXPECT_TRUE(help.err.startsWith(
        QStringLiteral("Не удалось записать в стандартный вывод «Использование: zelvano-setup [КАТАЛОГ]»: ")))
        << help.err.toStdString();
    const FinishedProgram install = RunProgram(QStringLiteral(ZELVANO_SETUP_PROGRAM), {dir()},
                                               QProcessEnvironment::systemEnvironment(), QString(), "/dev/full");
    EXPECT_EQ(install.exitCode, 1);
    // The output was lost after the work was done: the files are in place although the exit code
    // is 1.
    EXPECT_TRUE(QFileInfo(dir() + QStringLiteral("/Zelvano.hlp")).isFile());
}

// Russian help with the directory shown as optional; paths in messages absolute, also
// for a directory given relative to the working directory.
TEST_F(InstallationTest, TheSetupProgramSpeaksRussianAndNamesAbsolutePaths) {
    const FinishedProgram help = runSetup({"--help"}, hives.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Использование: zelvano-setup [КАТАЛОГ]\n")))
        << help.out.toStdString();
    // Guards against headings of an option parser that were left in English.
    EXPECT_FALSE(help.out.contains(QStringLiteral("Usage")) || help.out.contains(QStringLiteral("Options")));

    // With the working directory at hives.path(), "zelvano" means dir(). The messages must show
    // that full path and not the word that was typed.
    const FinishedProgram first = runSetup({"zelvano"}, hives.path());
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("создан каталог ") + dir() + QLatin1Char('\n')))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("создан пустой журнал ") + dir() + QStringLiteral("/Data/Sent.log")));
    const FinishedProgram again = runSetup({"zelvano"}, hives.path());
    // The second run prints this single line and no list of created files.
    EXPECT_EQ(again.out, QStringLiteral("Zelvano уже установлена в ") + dir() + QLatin1Char('\n'));

    // An unknown option and a second directory are errors of the command line: exit code 2, with a
    // pointer to the help.
    for (const QStringList& bad : {QStringList{"--bogus"}, QStringList{"a", "b"}}) {
        const FinishedProgram refused = runSetup(bad, hives.path());
        EXPECT_EQ(refused.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("zelvano-setup --help"))) << refused.err.toStdString();
    }

    // Kept for the end, since no installation in this test could succeed after it. The exit code
    // is 1 and not 2, as the command line is in order and the registry is what fails.
    PutDamagedHive();
    const FinishedProgram damaged = runSetup({}, hives.path());
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains(Registry::hivePath(RootKey::CurrentUser))) << damaged.err.toStdString();
}
