// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackReplyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Answers plain HTTP on loopback from one background thread. The constructor binds and listens
// before that thread starts, so clients can connect as soon as it returns. The loop takes one
// connection at a time through read, timestamp, optional delay, reply and close. Atomics carry the
// stop flag, delay and timestamp between threads, and the listener is closed only after the thread
// has been joined.
constexpr char kReply[] = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nOK";

// Reads one request: the header block, then as many bytes as its Content-Length says.
void readRequest(int fd) {
    std::string data;
    char buffer[8192];
    // The total is unknown until the blank line has arrived; npos keeps the loop reading until
    // then.
    std::size_t needed = std::string::npos;
    while (data.size() < needed) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        data.append(buffer, static_cast<std::size_t>(n));
        if (needed != std::string::npos) continue;
        const std::size_t end = data.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        std::size_t length = 0;
        const std::size_t at = data.find("Content-Length: ");
        if (at != std::string::npos && at < end) length = std::strtoul(data.c_str() + at + 16, nullptr, 10);
        // Counts the blank line's four bytes too: headers ending at offset 100 with a length of 20
        // need 124 bytes.
        needed = end + 4 + length;
    }
}

}  // namespace

LoopbackReplyServer::LoopbackReplyServer(std::uint16_t port, long maxRequests, int maxSeconds) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 128) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error(std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno));
    // With port 0 the system picks a free one, so the real number is read back from the socket.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, maxRequests, maxSeconds] { serve(maxRequests, maxSeconds); });
}

LoopbackReplyServer::~LoopbackReplyServer() {
    stopping_ = true;
    // wait() may have joined already, and joining a second time would throw.
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
}

void LoopbackReplyServer::wait() {
    if (thread_.joinable()) thread_.join();
}

void LoopbackReplyServer::serve(long maxRequests, int maxSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    for (long served = 0; served < maxRequests && !stopping_ && std::chrono::steady_clock::now() < deadline;) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 100 ms limit lets the loop notice the stop flag or the deadline while no client
        // connects.
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        readRequest(fd);
        // Stored before the delay, so the timestamp excludes it.
        lastRequest_ =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        if (const int delay = replyDelayMs_; delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::send(fd, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
        ::close(fd);
        ++served;
    }
}
