// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

// What the user may still ask for while the work runs; each is optional.
struct StopRequests {
    // Esc pressed in any window.
    std::function<void()> escape;
    // A window's close box, with the window; the window stays open.
    std::function<void(QWidget* window)> close;
};

// Runs work on a thread of its own while the user interface thread waits for it in an
// event loop that takes no user input: the windows keep repainting and timers keep
// running, the pointer shows the busy cursor, and no key, click or close request
// reaches any window; Esc and the close box are only told to `stop`, which may end the
// work sooner. Input still queued when the work has ended is thrown away, so that it
// cannot land in whatever the program shows next. What the work raises is raised
// again here, on the user interface thread.
void RunOffUiThread(const std::function<void()>& work, const StopRequests& stop = {});
