// SPDX-License-Identifier: GPL-3.0-or-later
// bench_tls_reply_server [SECONDS]: the benchmarks' HTTPS gateway as a process, taking
// a proxy's CONNECT first (see LoopbackTlsServer). Prints the port it listens on, then
// serves until the time is up.

#include "LoopbackTlsServer.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
    LoopbackTlsServer server(true);
    std::printf("%u\n", server.port());
    std::fflush(stdout);
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    return application.exec();
}
