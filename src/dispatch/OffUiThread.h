#pragma once

#include <functional>

// Runs work on a thread of its own while the user interface thread waits for it in an
// event loop that takes no user input: the windows keep repainting and timers keep
// running, the pointer shows the busy cursor, and no key, click or close request
// reaches any window. Input that arrived meanwhile is thrown away when the work has
// ended, so that it cannot land in whatever the program shows next. What the work
// raises is raised again here, on the user interface thread.
void RunOffUiThread(const std::function<void()>& work);
