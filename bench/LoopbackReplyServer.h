// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A minimal gateway for the benchmarks, on 127.0.0.1: it reads each request (up to
// the end of its Content-Length body), answers "200 OK" with a two-byte body and
// closes. Serves connections one after another on its own thread, and stops by
// itself after `maxRequests` requests or `maxSeconds` seconds.
class LoopbackReplyServer {
public:
    explicit LoopbackReplyServer(std::uint16_t port = 0, long maxRequests = 1'000'000, int maxSeconds = 600);
    ~LoopbackReplyServer();
    LoopbackReplyServer(const LoopbackReplyServer&) = delete;
    LoopbackReplyServer& operator=(const LoopbackReplyServer&) = delete;

    std::uint16_t port() const { return port_; }
    // When the last byte of the latest request arrived, on the steady clock in
    // nanoseconds; 0 before the first.
    std::int64_t lastRequestNanos() const { return lastRequest_; }
    // Replies go out this many milliseconds after their request has arrived.
    void setReplyDelay(int ms) { replyDelayMs_ = ms; }
    // Blocks until the server has stopped by itself.
    void wait();

private:
    void serve(long maxRequests, int maxSeconds);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> lastRequest_{0};
    std::atomic<int> replyDelayMs_{0};
    std::thread thread_;
};
