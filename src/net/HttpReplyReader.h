// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class ZelvanoError;

// The most of a reply body the client keeps; the rest is read and dropped, so that a
// server cannot fill the memory.
constexpr qsizetype kReplyBodyLimit = 64 * 1024;
// The longest body a strict reading takes: the gateway's rules need all of it.
constexpr qsizetype kStrictReplyBodyLimit = 1024 * 1024;
// The most the status line and the header lines may take together.
constexpr qsizetype kReplyHeaderLimit = 64 * 1024;

// What the client learns from a reply.
struct HttpReply {
    int statusCode = 0;
    QString statusLine;
    bool version10 = false;  // the status line names HTTP 1.0: the server closes
    QString location;        // values of the headers the client uses; empty when
    QString connection;      // the header is missing
    QString contentLength;
    QString transferEncoding;
    QByteArray body;            // the first kReplyBodyLimit bytes of the body
    qint64 bodySize = 0;        // how many body bytes were read in all
    bool endedByClose = false;  // the body ran until the server closed the connection
    // The Retry-After header in seconds from when the headers were read, when there is
    // one that can be read (a number of seconds, or an HTTP date).
    std::optional<int> retryAfterSeconds;
};

// A Retry-After value as seconds from `now`: delay seconds, or an HTTP date (the IMF
// form, or the obsolete RFC 850 and asctime forms) with a past one as 0; nothing for
// anything else. Values beyond what an int holds are cut to it.
std::optional<int> ParseRetryAfter(QByteArrayView value, const QDateTime& now);

// Reads one HTTP reply from the bytes of a connection, in pieces as they arrive:
// the status line, the header lines (a line starting with a blank or a tab continues
// the one above), then the body by Content-Length, by chunks or until the server
// closes. Interim replies (1xx but 101) before the final one are skipped. Works on
// bytes only; the client feeds it.
class HttpReplyReader {
public:
    enum class Framing {
        // As browsers of old read: the first usable Content-Length wins, even over
        // chunked; what cannot be read as a length or a chunk size is passed over; the
        // body beyond kReplyBodyLimit is read and dropped. Only Content-Length values
        // that differ are refused.
        Tolerant,
        // As RFC 9112 asks: a status line other than "HTTP/x.y" and a code of 100 to
        // 599, a Content-Length that is no plain number, values that
        // differ, Content-Length beside Transfer-Encoding, or a chunk that breaks the
        // format is refused; 204 and 304 have no body; a body over
        // kStrictReplyBodyLimit is refused, since it cannot be judged whole.
        Strict,
    };

    explicit HttpReplyReader(Framing framing = Framing::Tolerant);

    // Takes bytes that have arrived and returns how many belong to this reply; it
    // takes none once the reply is complete. A status line without an integer code
    // is a ServerTextError quoting it; a header block above kReplyHeaderLimit, or
    // framing the reading refuses, is a
    // ZelvanoError.
    qsizetype feed(QByteArrayView bytes);
    // The server closed the connection. Completes a body that runs until the close;
    // any other unfinished reply is a ZelvanoError.
    void closedByServer();

    bool isComplete() const { return stage_ == Stage::Done; }
    const HttpReply& reply() const { return reply_; }

private:
    enum class Stage { StatusLine, Headers, FixedBody, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClose, Done };

    // Collects one line; true when it is whole (in line_, without CR LF).
    bool takeLine(QByteArrayView& bytes, qsizetype limit);
    void statusLine();
    void headerLine();
    void headersDone();
    // The body's length by Content-Length, or none; values that differ, and for a
    // strict reading any that is no plain number, are a ZelvanoError.
    std::optional<qint64> declaredLength(const QList<QByteArray>& values) const;
    ZelvanoError bodyTooLong() const;
    void chunkSizeLine();
    void takeBody(QByteArrayView& bytes, qint64 count);

    Stage stage_ = Stage::StatusLine;
    Framing framing_;
    qsizetype bodyLimit_;
    qsizetype headerBytes_ = 0;
    bool interimSeen_ = false;
    QByteArray line_;
    bool lineOverflow_ = false;
    QList<std::pair<QByteArray, QByteArray>> headers_;
    qint64 remaining_ = 0;  // bytes left of the fixed body or of the current chunk
    HttpReply reply_;
};

// The outcome of a read reply: a success is a status of class 2 without a Location.
// A redirect, a 304, any other class or a code outside 100 to 599 is a ZelvanoError
// saying what the server answered; for 429 and 503 it is a GatewayBusyError with the
// reply's Retry-After.
void CheckReplySucceeded(const HttpReply& reply);
