#include "app/Installation.h"
#include "composer/BuiltInSignatures.h"
#include "platform/Registry.h"
#include "platform/ZelvanoError.h"
#include "support/FileBytes.h"
#include "support/TempHives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString storedInstallDir() {
    Registry reg;
    if (!reg.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Zelvano"))) return QStringLiteral("<no key>");
    return reg.readString(QStringLiteral("InstallDir"));
}

// Every file under the directory with its size and time of last change.
QStringList snapshot(const QString& dir) {
    QStringList entries;
    for (QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo info(it.next());
        entries.append(QStringLiteral("%1 %2 %3")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    entries.sort();
    return entries;
}

class InstallationTest : public ::testing::Test {
protected:
    QString dir() const { return hives.path() + QStringLiteral("/zelvano"); }
    TempHives hives;
    const QList<InstalledFile> files = {{QStringLiteral("Zelvano.hlp"), "help"},
                                        {QStringLiteral("zelvano.ico"), "icon"}};
};

}  // namespace

TEST_F(InstallationTest, MakesTheInstallationAndWritesInstallDir) {
    EXPECT_FALSE(Install(dir() + QStringLiteral("/"), files).isEmpty());

    const QByteArray written = FileBytes(dir() + QStringLiteral("/Data/Signatures.txt"));
    // Windows-1251, CR LF after every phrase, the last one included.
    EXPECT_TRUE(written.startsWith("\xC1\xE5\xF0\xE5\xE3\xE8 \xF1\xE5\xE1\xFF,\r\n"));  // "Береги себя,"
    EXPECT_TRUE(written.endsWith("\xD3\xE4\xE0\xF7\xE8,\r\n"));                         // "Удачи,"
    EXPECT_EQ(written.count("\r\n"), BuiltInSignatures().size());
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Zelvano.hlp")), QByteArray("help"));
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/zelvano.ico")), QByteArray("icon"));
    EXPECT_EQ(storedInstallDir(), dir());  // absolute, without the trailing separator
}

TEST_F(InstallationTest, RunningTwiceChangesNothing) {
    Install(dir(), files);
    const QStringList before = snapshot(dir());
    EXPECT_EQ(Install(dir(), files), QStringList());
    EXPECT_EQ(snapshot(dir()), before);
    EXPECT_EQ(storedInstallDir(), dir());
}

TEST_F(InstallationTest, NeverOverwritesTheUsersSignaturesButRenewsItsOwnFiles) {
    QDir().mkpath(dir() + QStringLiteral("/Data"));
    WriteFileBytes(dir() + QStringLiteral("/Data/Signatures.txt"), "\xCC\xEE\xE8\r\n");
    WriteFileBytes(dir() + QStringLiteral("/Zelvano.hlp"), "old help");
    Install(dir(), files);
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Data/Signatures.txt")), QByteArray("\xCC\xEE\xE8\r\n"));
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Zelvano.hlp")), QByteArray("help"));
}

TEST_F(InstallationTest, FailsClearlyWhereTheDirectoryCannotBeMade) {
    WriteFileBytes(hives.path() + QStringLiteral("/file"), "x");
    try {
        Install(hives.path() + QStringLiteral("/file/zelvano"), files);
        FAIL() << "no failure";
    } catch (const ZelvanoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("file/zelvano"))) << e.what();
    }
    EXPECT_EQ(storedInstallDir(), QStringLiteral("<no key>"));
}

TEST_F(InstallationTest, TheDefaultDirectoryFollowsXdgDataHome) {
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(DefaultInstallDir(), QStringLiteral("/data/home/zelvano"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultInstallDir(), QDir::homePath() + QStringLiteral("/.local/share/zelvano"));
    if (!old.isEmpty()) qputenv("XDG_DATA_HOME", old);
}

// The program itself, as run.sh runs it.
TEST_F(InstallationTest, TheSetupProgramInstallsTheHelpFileAndIcon) {
    const auto run = [this] {
        QProcess setup;
        setup.start(QStringLiteral(ZELVANO_SETUP_PROGRAM), {dir()});
        EXPECT_TRUE(setup.waitForFinished(30000));
        EXPECT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    };
    run();
    EXPECT_EQ(FileBytes(dir() + QStringLiteral("/Zelvano.hlp")), FileBytes(QStringLiteral(ZELVANO_HELP_FILE)));
    EXPECT_TRUE(FileBytes(dir() + QStringLiteral("/zelvano.ico")).startsWith(QByteArray("\0\0\1\0", 4)));
    EXPECT_TRUE(QFileInfo(dir() + QStringLiteral("/Data/Signatures.txt")).isFile());
    EXPECT_EQ(storedInstallDir(), dir());
    const QStringList before = snapshot(dir());
    run();
    EXPECT_EQ(snapshot(dir()), before);
}
