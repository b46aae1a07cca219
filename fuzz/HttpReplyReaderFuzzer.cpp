// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the reader of HTTP replies, fed arbitrary bytes in pieces of
// every size, the way a hostile or broken gateway could send them.

#include "net/HttpReplyReader.h"
#include "platform/ZelvanoError.h"

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses how the bytes arrive, and which reading takes them.
    const qsizetype piece = 1 + data[0] % 32;
    const auto framing = data[0] & 0x80 ? HttpReplyReader::Framing::Strict : HttpReplyReader::Framing::Tolerant;
    const qsizetype bodyLimit = framing == HttpReplyReader::Framing::Strict ? kStrictReplyBodyLimit : kReplyBodyLimit;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

    HttpReplyReader reader(framing);
    try {
        for (qsizetype at = 0; at < bytes.size();) {
            const QByteArrayView chunk = bytes.sliced(at, std::min(piece, bytes.size() - at));
            const qsizetype taken = reader.feed(chunk);
            require(taken >= 0 && taken <= chunk.size());
            require(taken == chunk.size() || reader.isComplete());
            if (reader.isComplete()) break;
            at += chunk.size();
        }
        if (!reader.isComplete()) reader.closedByServer();
        require(reader.isComplete());
        require(reader.feed("more") == 0);
        const HttpReply& reply = reader.reply();
        require(reply.body.size() <= bodyLimit);
        require(reply.bodySize >= reply.body.size());
        require(reply.bodySize <= bytes.size());
        CheckReplySucceeded(reply);
        require(reply.statusCode / 100 == 2 && reply.location.isEmpty());
    } catch (const ZelvanoError& e) {
        require(!e.message().isEmpty());
    }
    return 0;
}
