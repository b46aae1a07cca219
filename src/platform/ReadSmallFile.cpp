// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReadSmallFile.h"

#include "platform/ZelvanoError.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

QString FileErrorText(const QString& path, int error) {
    const QFileInfo info(path);
    switch (error) {
        case ENOENT:
            // open() follows links, so ENOENT also comes from a link whose target is gone; the
            // link itself is still there to be named.
            return info.isSymLink() ? QStringLiteral("ссылка ведёт к несуществующему «%1»").arg(info.symLinkTarget())
                                    : QStringLiteral("нет такого файла или папки");
        case ELOOP:
            return QStringLiteral("ссылки на него замыкаются в круг");
        case EACCES:
        case EPERM:
            return QStringLiteral("нет прав на чтение");
        case ENOTDIR:
            return QStringLiteral("часть пути — не папка");
        default:
            return qt_error_string(error);
    }
}

QString FileSizeText(qint64 bytes) {
    constexpr qint64 kMegabyte = 1024 * 1024;
    // Megabytes are used just for whole ones: 1048576 gives "1 МБ", but 1572864 gives "1536 КБ".
    // Kilobytes are rounded down, so 1000 bytes read as "0 КБ".
    if (bytes >= kMegabyte && bytes % kMegabyte == 0) return QStringLiteral("%1 МБ").arg(bytes / kMegabyte);
    return QStringLiteral("%1 КБ").arg(bytes / 1024);
}

QByteArray ReadSmallFile(const QString& path, qint64 maxBytes) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting, before fstat can refuse
    // it; O_NOCTTY keeps a terminal from becoming the controlling one.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) throw ZelvanoError(FileErrorText(path, errno));
    // The descriptor's own status: what was opened is what is judged, whatever the
    // path names by now.
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) throw ZelvanoError(FileErrorText(path, errno));
    if (S_ISDIR(status.st_mode)) throw ZelvanoError(QStringLiteral("это папка, а не файл"));
    if (!S_ISREG(status.st_mode))
        throw ZelvanoError(QStringLiteral("это не обычный файл, а канал, устройство или сокет"));
    const auto tooBig = [&] { return ZelvanoError(QStringLiteral("файл больше %1").arg(FileSizeText(maxBytes))); };
    if (status.st_size > maxBytes) throw tooBig();
    // It may grow while it is read: one byte past the limit is enough to tell.
    QByteArray bytes;
    char chunk[16 * 1024];
    // The loop still runs when exactly maxBytes are held: the next read tells a file that ends
    // there from one that goes on.
    while (bytes.size() <= maxBytes) {
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ZelvanoError(FileErrorText(path, errno));
        if (got == 0) return bytes;
        // Keeps at most one byte past the limit. With maxBytes 100, 90 bytes held and 50 read, 11
        // are appended; the size becomes 101, the loop ends and the file is refused.
        bytes.append(chunk, std::min<qsizetype>(got, maxBytes + 1 - bytes.size()));
    }
    throw tooBig();
}
