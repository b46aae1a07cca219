// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <thread>

// While it lives, SIGINT, SIGTERM and SIGHUP call `stop` instead of ending the
// process: the handler only writes to a pipe, and a thread of its own that reads the
// pipe makes the call, since hardly anything may be done inside a handler. Afterwards
// the signals act as they did before. One object at a time.
class StopOnSignals {
public:
    explicit StopOnSignals(std::function<void()> stop);
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    int pipe_[2] = {-1, -1};
    std::thread watcher_;
};
