// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/GatewayFolder.h"

#include "support/FailureOf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests finding the shipped gateway examples, copying one into the user's folder and making that
// folder, each in real directories. The copying tests work under a QTemporaryDir that is removed
// at the end, and read files back through contents(), which gives an empty array for a file that
// can't be opened as well as for an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// From the build tree the examples are the source tree's three.
TEST(GatewayFolder, TheShippedExamplesAreFound) {
    const QString folder = GatewayExamplesFolder();
    // Both paths are made canonical, so links and ".." in either don't matter.
    EXPECT_EQ(QDir(folder).canonicalPath(),
              QDir(QStringLiteral(ZELVANO_SOURCE_DIR "/resources/gateways")).canonicalPath());
    EXPECT_EQ(GatewayExampleNames(folder), (QStringList{QStringLiteral("sms-ru.json"), QStringLiteral("telnyx.json"),
                                                        QStringLiteral("twilio.json")}));
    // QDir takes an empty path for the current directory, so this shows that no folder gives no
    // names.
    EXPECT_TRUE(GatewayExampleNames(QString()).isEmpty());
}

TEST(GatewayFolder, ACopyMakesTheFolderAndNeverOverwrites) {
    QTemporaryDir root;
    const QString example = root.filePath(QStringLiteral("example.json"));
    QFile file(example);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"id\": 100}");
    file.close();
    // A plain file copy takes the permissions along, so the copy would be read-only too unless it
    // is made writable.
    file.setPermissions(QFile::ReadOwner);  // as installed files are: read only
    // None of the three levels exists yet; the copying has to make them all.
    const QString folder = root.filePath(QStringLiteral("config/zelvano/gateways"));

    const QString copy = CopyGatewayExample(example, folder);
    EXPECT_EQ(copy, folder + QStringLiteral("/example.json"));
    EXPECT_EQ(contents(copy), "{\"id\": 100}");
    EXPECT_TRUE(QFileInfo(copy).isWritable());  // the user edits the copy

    QFile mine(copy);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mine.write("mine");
    mine.close();
    EXPECT_EQ(FailureOf([&] { CopyGatewayExample(example, folder); }),
              QStringLiteral("Файл «%1» уже есть в папке шлюзов: он оставлен как есть").arg(copy));
    EXPECT_EQ(contents(copy), "mine");
    // The folder exists by now, so it is the missing source that fails here.
    EXPECT_TRUE(FailureOf([&] {
                    CopyGatewayExample(root.filePath(QStringLiteral("gone.json")), folder);
                }).startsWith(QStringLiteral("Не удаётся скопировать")));
}

TEST(GatewayFolder, AFolderThatCannotBeMadeIsNamed) {
    QTemporaryDir root;
    QFile blocker(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The path leads through a regular file, so making the folder fails whatever rights the user
    // has.
    const QString folder = root.filePath(QStringLiteral("file/gateways"));
    EXPECT_EQ(FailureOf([&] { MakeGatewayFolder(folder); }),
              QStringLiteral("Не удаётся создать папку шлюзов «%1»").arg(folder));
}
