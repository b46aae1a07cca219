// SPDX-License-Identifier: GPL-3.0-or-later
// The sent log: reading a large log into the sent messages page against `wc -l` on the
// same file, and appending one line.
//
//   sent_log_bench [lines] [rounds]
//
// Writes a log of `lines` lines (default 1,000,000, about 100 MB) into a temporary
// install directory. Then, by turns in each round, runs `wc -l` on it and has the
// window's LoadSentLog read it with the sent messages page showing, until the list has
// been laid out and drawn. Prints the medians and their ratio (target: at most 3), the
// process's peak resident memory against the file's size (target: at most 2), and the
// median time of the window appending one line to the log (target: under 1 ms).

#include "app/Installation.h"
#include "frame/Main.h"
#include "platform/Cp1251.h"
#include "sentlog/SentMessagesPage.h"
#include "support/BenchPlatform.h"

#include "ProcessMemory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Lines as the program writes them, of varied length, some with a "%" in the message
// and some messages of two lines (each of which counts as two lines of the file).
qint64 writeLog(const QString& path, int lines) {
    const QString names[] = {QStringLiteral("Мама"), QStringLiteral("Коля Петров"), QStringLiteral("Работа"),
                             QStringLiteral("Alex Smith")};
    const QString messages[] = {
        QStringLiteral("Буду в семь, не ждите меня с ужином, на работе аврал до самого вечера"),
        QStringLiteral("Meeting moved to Friday, 10:30, room 4; please bring the signed papers along"),
        QStringLiteral("50% скидка на всё до конца недели, успей купить подарки"),
        QStringLiteral("Перезвони мне, когда освободишься\r\nи купи хлеба по дороге домой")};
    QByteArray encodedNames[4], encodedMessages[4];
    for (int i = 0; i < 4; ++i) {
        encodedNames[i] = Cp1251::fromUnicode(names[i]);
        encodedMessages[i] = Cp1251::fromUnicode(messages[i]);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return -1;
    QByteArray chunk;
    for (int i = 0, written = 0; written < lines; ++i) {
        const QByteArray& message = encodedMessages[written + 2 <= lines ? i % 4 : 0];
        written += message.contains('\r') ? 2 : 1;
        chunk += QByteArray::number(10 + i % 18) + ".11.2002 1" + QByteArray::number(i % 10) +
                 ":36:" + QByteArray::number(10 + i % 50) + '%' + encodedNames[i % 4] + " (7916" +
                 QByteArray::number(1000000 + i % 9000000) + ")%" + message + ' ' + QByteArray::number(i) + "\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return file.size();
}

double timeWordCount(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    char* const argv[] = {const_cast<char*>("wc"), const_cast<char*>("-l"), const_cast<char*>(file.constData()),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, "wc", &actions, nullptr, argv, environ) != 0 || waitpid(child, &status, 0) != child)
        std::fprintf(stderr, "sent_log_bench: wc did not run\n");
    const Clock::time_point end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return milliseconds(end - start);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir root;
    qputenv("ZELVANO_REGISTRY_DIR", QFile::encodeName(root.filePath(QStringLiteral("hkcu"))));
    qputenv("ZELVANO_MACHINE_REGISTRY_DIR", QFile::encodeName(root.filePath(QStringLiteral("hklm"))));
    const QString install = root.filePath(QStringLiteral("install"));
    Install(install, {});
    const QString log = install + QStringLiteral("/Data/Sent.log");
    const qint64 bytes = writeLog(log, lines);
    std::printf("log: %d lines, %.1f MB\n", lines, bytes / 1e6);

    QApplication app(argc, argv);
    BenchPlatform platform("sent_log_bench");
    TFrmMain window(platform.services());
    SentMessagesPage& page = window.sentMessagesPage();
    const auto* list = page.findChild<const QAbstractItemView*>(QStringLiteral("ListView1"));
    window.findChild<QStackedWidget*>(QStringLiteral("pcMain"))->setCurrentWidget(page.parentWidget());
    window.show();
    QCoreApplication::processEvents();
    const long baseKilobytes = statusKilobytes("VmRSS:");

    std::vector<double> wc, load;
    for (int round = 0; round < rounds; ++round) {
        wc.push_back(timeWordCount(log));
        const Clock::time_point start = Clock::now();
        page.LoadSentLog();
        QCoreApplication::processEvents();
        list->viewport()->repaint();
        load.push_back(milliseconds(Clock::now() - start));
    }
    const long peakKilobytes = statusKilobytes("VmHWM:");
    std::printf("rows: %d\n", list->model()->rowCount());
    std::printf("wc -l:       median %8.1f ms\n", median(wc));
    std::printf("LoadSentLog: median %8.1f ms  (%.2f times wc -l; target at most 3)\n", median(load),
                median(load) / median(wc));
    std::printf(
        "peak memory: %.1f MB, %.2f times the file (window before loading: %.1f MB; the load added %.2f "
        "times the file; target at most 2)\n",
        peakKilobytes / 1e3 * 1.024, peakKilobytes * 1024.0 / bytes, baseKilobytes / 1e3 * 1.024,
        (peakKilobytes - baseKilobytes) * 1024.0 / bytes);

    std::vector<double> append;
    for (int i = 0; i < 1000; ++i) {
        const Clock::time_point start = Clock::now();
        window.AppendSentLog(QStringLiteral("Мама"), QStringLiteral("79161234567"), QStringLiteral("Буду в семь"));
        append.push_back(milliseconds(Clock::now() - start));
    }
    std::printf("AppendSentLog: median %.3f ms over %zu lines (target under 1 ms)\n", median(append), append.size());
    return 0;
}
