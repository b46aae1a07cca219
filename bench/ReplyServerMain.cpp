// SPDX-License-Identifier: GPL-3.0-or-later
// bench_reply_server [PORT [MAX_REQUESTS [MAX_SECONDS]]]: the benchmarks' loopback
// gateway as a process. Prints the port it listens on, then serves until a limit.

#include "LoopbackReplyServer.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const auto port = static_cast<std::uint16_t>(argc > 1 ? std::atoi(argv[1]) : 0);
    const long maxRequests = argc > 2 ? std::atol(argv[2]) : 100'000;
    const int maxSeconds = argc > 3 ? std::atoi(argv[3]) : 600;
    LoopbackReplyServer server(port, maxRequests, maxSeconds);
    std::printf("%u\n", server.port());
    std::fflush(stdout);
    server.wait();
}
