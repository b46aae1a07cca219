// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the program's window against a bare Qt Widgets window of the same size.
//
//   startup_bench [rounds]
//
// Each round starts this program as a child process three times, in turn: showing a
// bare 514 x 282 QWidget; the same with one line of text (a window that shows any text
// pays for the font database, the toolkit's floor for such a window); and TFrmMain
// over a registry with a 1,000-entry address book and 50 navigation groups. A child
// measures from the start of main() to its window shown on the offscreen platform, the
// processor time it has used by then (loading included: on a busy machine it varies
// much less than the time on the clock), and its resident memory then. The parent
// prints medians and minimums, the times' ratios to the window with one text line
// (aim for TFrmMain: at most 2) and the memory's ratio to the bare window (aim: at
// most 1.5).

#include "app/Installation.h"
#include "frame/Main.h"
#include "platform/registry/Registry.h"
#include "support/BenchPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void waitUntilShown(QWidget& window) {
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

long long processorMicroseconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<long long>(used.tv_sec) * 1000000 + used.tv_nsec / 1000;
}

void report(const QElapsedTimer& clock) {
    std::printf("%lld %ld %lld\n", static_cast<long long>(clock.nsecsElapsed() / 1000), residentKilobytes(),
                processorMicroseconds());
}

int child(int argc, char** argv, const char* kind, const QElapsedTimer& clock) {
    QApplication app(argc, argv);
    if (std::strcmp(kind, "zelvano") == 0) {
        BenchPlatform platform("startup_bench");
        TFrmMain window(platform.services());
        waitUntilShown(window);
        report(clock);
        return 0;
    }
    QWidget window;
    window.setFixedSize(514, 282);
    if (std::strcmp(kind, "text") == 0) new QLabel(QStringLiteral("Записная книжка"), &window);
    waitUntilShown(window);
    report(clock);
    return 0;
}

void makeRegistry() {
    Registry reg;
    for (int i = 0; i < 1000; ++i) {
        Registry entry;
        entry.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Абонент %1").arg(i, 4, 10, QLatin1Char('0')),
                      true);
        entry.writeString(QStringLiteral("Phone"), QStringLiteral("7921%1").arg(i, 7, 10, QLatin1Char('0')));
        entry.writeInteger(QStringLiteral("Operator"), 1 + i % 14);
    }
    reg.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups"), true);
    for (int i = 0; i < 50; ++i) reg.writeString(QString::number(200 + i), QStringLiteral("Группа %1").arg(i));
}

struct Sample {
    double milliseconds;
    double megabytes;
    double processorMilliseconds;
};

Sample run(const QString& program, const char* kind) {
    QProcess p;
    p.start(program, {QStringLiteral("--child"), QString::fromLatin1(kind)});
    p.waitForFinished(60000);
    const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
    if (p.exitCode() != 0 || fields.size() != 3) {
        std::fprintf(stderr, "startup_bench: the %s child failed: %s\n", kind, p.readAllStandardError().constData());
        std::exit(1);
    }
    return {fields[0].toDouble() / 1000.0, fields[1].toDouble() / 1024.0, fields[2].toDouble() / 1000.0};
}

struct Series {
    std::vector<double> ms, mb, cpu;
    void add(const Sample& s) {
        ms.push_back(s.milliseconds);
        mb.push_back(s.megabytes);
        cpu.push_back(s.processorMilliseconds);
    }
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double timeMedian() const { return median(ms); }
    double timeMin() const { return *std::min_element(ms.begin(), ms.end()); }
    double memoryMedian() const { return median(mb); }
    double processorMedian() const { return median(cpu); }
};

void print(const char* name, const Series& s, const Series& text, const Series& bare) {
    std::printf("  %-24s %7.1f %7.1f %7.1f ms %6.1f MB   %5.2f %5.2f %5.2f   %5.2f\n", name, s.timeMedian(),
                s.timeMin(), s.processorMedian(), s.memoryMedian(), s.timeMedian() / text.timeMedian(),
                s.timeMin() / text.timeMin(), s.processorMedian() / text.processorMedian(),
                s.memoryMedian() / bare.memoryMedian());
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv, argv[2], clock);

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    // Keep the hive in memory where possible: building it is not what is measured.
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/zelvano-bench-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/zelvano-bench-XXXXXX"));
    qputenv("ZELVANO_REGISTRY_DIR", (dir.path() + QStringLiteral("/hkcu")).toUtf8());
    qputenv("ZELVANO_MACHINE_REGISTRY_DIR", (dir.path() + QStringLiteral("/hklm")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Install(dir.path() + QStringLiteral("/install"), {});
    makeRegistry();

    const QString self = QCoreApplication::applicationFilePath();
    const char* kinds[] = {"bare", "text", "zelvano"};
    for (const char* kind : kinds) run(self, kind);  // warm the disk cache for all
    Series series[3];
    for (int i = 0; i < rounds; ++i)
        for (int k = 0; k < 3; ++k) series[k].add(run(self, kinds[k]));

    std::printf("start-up to the window shown, %d rounds (offscreen; 1,000 entries, 50 groups)\n", rounds);
    std::printf("  %-24s %7s %7s %10s %9s   %-17s   %s\n", "", "median", "minimum", "processor", "resident",
                "to one text line", "memory to bare");
    print("bare QWidget 514x282", series[0], series[1], series[0]);
    print("bare with one text line", series[1], series[1], series[0]);
    print("TFrmMain", series[2], series[1], series[0]);
    std::printf(
        "  (time ratios: median, minimum, processor median; aims for TFrmMain: time at most 2, memory at most "
        "1.5)\n");
    return 0;
}
