// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReadSmallFile.h"
#include "support/FailureOf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Writes a fixture file for the size test. The file is flushed and closed when the local QFile is
// destroyed, so the bytes are on disk before ReadSmallFile looks. A failed ASSERT_TRUE returns
// from this helper only, not from the calling test.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(ReadSmallFile, ReadsARegularFileUpToItsLimit) {
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("exact")), QByteArray(1024, 'a'));
    // One byte past the limit. With "exact" at 1024 bytes, the pair pins the limit as inclusive:
    // 1024 bytes pass and 1025 fail.
    write(dir.filePath(QStringLiteral("over")), QByteArray(1025, 'a'));
    EXPECT_EQ(ReadSmallFile(dir.filePath(QStringLiteral("exact")), 1024), QByteArray(1024, 'a'));
    EXPECT_EQ(FailureOf([&] { ReadSmallFile(dir.filePath(QStringLiteral("over")), 1024); }),
              QStringLiteral("файл больше 1 КБ"));
    EXPECT_EQ(FileSizeText(1024 * 1024), QStringLiteral("1 МБ"));
    EXPECT_EQ(FileSizeText(256 * 1024), QStringLiteral("256 КБ"));
}

// What is no regular file is refused at once, never read: a device that never ends, a
// pipe nobody writes to.
TEST(ReadSmallFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Nobody opens the other end, so an ordinary blocking open of this pipe for reading would hang
    // here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));
    // The target comes first and the link's name second: loop-a is made pointing at a loop-b that
    // does not exist yet, and the next line closes the circle.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop-b")), dir.filePath(QStringLiteral("loop-a"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop-a")), dir.filePath(QStringLiteral("loop-b"))));
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {QStringLiteral("/dev/zero"), QStringLiteral("это не обычный файл, а канал, устройство или сокет")},
        {fifo, QStringLiteral("это не обычный файл, а канал, устройство или сокет")},
        {dir.path(), QStringLiteral("это папка, а не файл")},
        {dir.filePath(QStringLiteral("dangling")),
         QStringLiteral("ссылка ведёт к несуществующему «%1»").arg(dir.filePath(QStringLiteral("gone")))},
        {dir.filePath(QStringLiteral("loop-a")), QStringLiteral("ссылки на него замыкаются в круг")},
        {dir.filePath(QStringLiteral("none")), QStringLiteral("нет такого файла или папки")},
    };
    // One clock covers all six cases, so together they must end within 2000 ms; this catches a
    // refusal that comes only after a wait.
    QElapsedTimer timer;
    timer.start();
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf([&] { ReadSmallFile(c.path, 1024 * 1024); }), c.reason) << c.path.toStdString();
    EXPECT_LT(timer.elapsed(), 2000);
}
