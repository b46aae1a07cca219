// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StopOnSignals.h"

#include "platform/ZelvanoError.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Ctrl+C, a kill, the terminal closed: each stops the send rather than ending the
// process wherever it is. (SIGPIPE the sockets have Qt ignore.)
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = std::size(kSignals);
// What the pipe carries: a signal, or the end of the watch.
constexpr char kSignalled = 's';
constexpr char kDone = 'd';

int writeEnd = -1;
struct sigaction previous[kSignalCount];

void onSignal(int) {
    const int saved = errno;
    // A full pipe already holds a wish to stop.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &kSignalled, 1);
    errno = saved;
}

}  // namespace

StopOnSignals::StopOnSignals(std::function<void()> stop) {
    if (::pipe2(pipe_, O_CLOEXEC) != 0)
        throw ZelvanoError(QStringLiteral("Не удалось подготовить остановку по сигналу: %1")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
    ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
    writeEnd = pipe_[1];
    watcher_ = std::thread([readEnd = pipe_[0], stop = std::move(stop)] {
        char byte = 0;
        for (;;) {
            const ssize_t got = ::read(readEnd, &byte, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0 || byte == kDone) return;
            stop();
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &previous[i]);
}

StopOnSignals::~StopOnSignals() {
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
    // A pipe too full for the byte is being drained by the watcher.
    while (::write(pipe_[1], &kDone, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
    }
    watcher_.join();
    writeEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}
