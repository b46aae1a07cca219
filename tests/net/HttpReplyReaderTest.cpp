// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/HttpReplyReader.h"
#include "platform/ZelvanoError.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// Feeds byte strings of whole, broken and oversized HTTP replies to the reader and checks how each
// is framed, judged and reported. The table-driven tests go through readReply, which cuts the
// bytes into pieces, signals the server's close if the reader is still waiting, passes the result
// to CheckReplySucceeded and gathers verdict, error text and reply in one value. The same bytes
// must give the same outcome however they are cut, so the tables run with several piece sizes.
// Tests about consumed byte counts or a single header field drive the reader directly.
struct Outcome {
    bool succeeded = false;
    QString error;
    HttpReply reply;
};

// Reads a reply that arrives in pieces of the given size, then the server closes
// the connection if the reader still wants more; then classifies it.
Outcome readReply(const QByteArray& bytes, qsizetype piece,
                  HttpReplyReader::Framing framing = HttpReplyReader::Framing::Tolerant) {
    // Both the outcome and the reader live outside the try block, so the handler can still copy
    // whatever part of the reply was read before the failure.
    Outcome out;
    HttpReplyReader reader(framing);
    try {
        // Stops as soon as the reply is complete, so bytes after its end are not offered. The last
        // piece is cut to what remains: 10 bytes in pieces of 7 go in as 7 and then 3. Empty input
        // skips the loop and goes straight to the close.
        for (qsizetype at = 0; at < bytes.size() && !reader.isComplete(); at += piece)
            reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        // The close gives a body without a length its end, and turns a reply cut short into an
        // error. A reply that is already complete must not be told of it.
        if (!reader.isComplete()) reader.closedByServer();
        // Copied before the check, which throws for replies that were read in full but report a
        // failure, such as a 404.
        out.reply = reader.reply();
        CheckReplySucceeded(reader.reply());
        out.succeeded = true;
    } catch (const ZelvanoError& e) {
        // Errors from feeding, from the close and from the final check all land here, so a table
        // row need not say which step refused the reply.
        out.error = e.message();
        out.reply = reader.reply();
    }
    return out;
}

struct Case {
    const char* name;
    QByteArray bytes;
    bool succeeds;
    // Looked for anywhere in the message, as UTF-8, so a row pins only the telling part of the
    // text. An empty piece matches any text, which leaves the verdict to the succeeds field.
    const char* errorPart;  // a piece of the failure's text
    QByteArray body;        // what the reader read as the body
};

// 10 digits and the 21 letters from a to u make 31 bytes, which is 1F in hexadecimal, the size the
// chunked row announces. Changing the text means changing that size too.
const QByteArray k31 = "0123456789abcdefghijklmnopqrstu";

// Rows for the tolerant reading, the default of readReply. The headers of an interim reply frame
// nothing: the 102 row announces 5 bytes, yet the 103 reply follows directly. The status
// 4294967496 is 2^32 + 200 and would pass as 200 if it were cut to 32 bits. With both framings
// given, Content-Length 3 takes the raw bytes 1, CR, LF as the body and never looks at the chunk.
// A chunk size that cannot be read quietly ends the body, while data that stops inside a chunk is
// an error.
const Case kCases[] = {
    {"200 with length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, "", "hello"},
    {"201 and 299 are successes too", "HTTP/1.0 299 Whatever\r\nContent-Length: 1\r\n\r\nx", true, "", "x"},
    {"200 with a Location fails", "HTTP/1.1 200 OK\r\nLocation: http://elsewhere/\r\nContent-Length: 2\r\n\r\nhi",
     false, "http://elsewhere/", "hi"},
    {"an empty Location is none", "HTTP/1.1 200 OK\r\nLocation:   \r\nContent-Length: 2\r\n\r\nhi", true, "", "hi"},
    {"302 with Location", "HTTP/1.1 302 Found\r\nLocation: /ok.html\r\nContent-Length: 4\r\n\r\nmove", false,
     "перенаправления не выполняются", "move"},
    {"301 without Location", "HTTP/1.1 301 Moved\r\nContent-Length: 0\r\n\r\n", false, "перенаправлением", ""},
    {"304", "HTTP/1.1 304 Not Modified\r\nContent-Length: 0\r\n\r\n", false, "304 Not Modified", ""},
    {"404 with a body", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false, "404 Not Found",
     "not found"},
    {"500 with a body read to close", "HTTP/1.0 500 Oops\r\n\r\nbroken", false, "500 Oops", "broken"},
    {"an interim 100 Continue is skipped",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true, "", "ok"},
    {"interim replies with headers, then the final one",
     "HTTP/1.1 102 Processing\r\nContent-Length: 5\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
     "HTTP/1.1 404 Not Found\r\nContent-Length: 1\r\n\r\nx",
     false, "404 Not Found", "x"},
    {"101 is final", "HTTP/1.1 101 Switching Protocols\r\nContent-Length: 0\r\n\r\n", false, "101 Switching", ""},
    {"closed after an interim reply", "HTTP/1.1 100 Continue\r\n\r\n", false, "не прислав окончательного ответа", ""},
    {"a code below 100", "HTTP/1.1 99 Low\r\nContent-Length: 0\r\n\r\n", false, "99 Low", ""},
    {"a code above 599", "HTTP/1.1 600 High\r\nContent-Length: 0\r\n\r\n", false, "600 High", ""},
    {"a negative code", "HTTP/1.1 -200 Minus\r\nContent-Length: 0\r\n\r\n", false, "-200", ""},
    {"a status that is no integer", "HTTP/1.1 2OO OK\r\nContent-Length: 0\r\n\r\n", false, "без числового кода", ""},
    {"a status too large for an integer", "HTTP/1.1 4294967496 OK\r\n\r\n", false, "без числового кода", ""},
    {"a status line of one word", "HTTP/1.1\r\n\r\n", false, "без числового кода", ""},
    {"a short Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", false, "получено 3 байт из 10",
     "abc"},
    {"chunked with odd sizes",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n1F\r\n" + k31 + "\r\n3 ; x=y\r\nxyz\r\n0\r\n\r\n",
     true, "", "a" + k31 + "xyz"},
    {"a chunk size that cannot be read ends the body",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\n\r\n", true, "", "ab"},
    {"chunked cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", false, "по частям", "ab"},
    {"the last line after the zero chunk may be missing",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n", true, "", "ab"},
    {"a usable Content-Length wins over chunked",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n1\r\na", true, "", "1\r\n"},
    {"an unusable Content-Length is ignored",
     "HTTP/1.1 200 OK\r\nContent-Length: many\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n\r\n", true, "", "a"},
    {"chunked only in lower case", "HTTP/1.1 200 OK\r\nTransfer-Encoding: CHUNKED\r\n\r\n1\r\na\r\n0\r\n\r\n", true, "",
     "1\r\na\r\n0\r\n\r\n"},
    {"read to close", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nuntil the end", true, "", "until the end"},
    {"a header continued on the next lines",
     "HTTP/1.1 200 OK\r\nLocation:\r\n \thttp://x/\r\n\tpage\r\nContent-Length: 0\r\n\r\n", false, "«http://x/ page»",
     ""},
    {"header names in any letter case", "HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 2\r\nlocation: /y\r\n\r\nhi", false, "«/y»",
     "hi"},
    {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", true, "", "ok"},
    {"closed before anything", "", false, "ничего не ответив", ""},
    {"closed inside the headers", "HTTP/1.1 200 OK\r\nContent-Len", false, "не дослав заголовки", ""},
};

}  // namespace

TEST(HttpReplyReader, ClassifiesAndReadsEveryKindOfReply) {
    for (const Case& c : kCases) {
        // Single bytes split each CR LF pair and each number, sevens cut at places unrelated to
        // the line ends, and the full size delivers all at once. The maximum keeps the piece at 1
        // for the row with no bytes.
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), std::max<qsizetype>(1, c.bytes.size())}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            const Outcome out = readReply(c.bytes, piece);
            EXPECT_EQ(out.succeeded, c.succeeds) << out.error.toStdString();
            EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.errorPart))) << out.error.toStdString();
            // Checked for failures as well: the bytes read before an error must stay available, as
            // with the 3 of 10 bytes in the short Content-Length row.
            EXPECT_EQ(out.reply.body, c.body);
        }
    }
}

// How each reading frames a reply: the tolerant one as browsers of old did, the
// strict one as RFC 9112 asks.
TEST(HttpReplyReader, FramesTheBodyAsItsReadingSays) {
    // What one reading should make of the bytes; each row below holds two of these, one per
    // framing.
    struct Expected {
        bool succeeds;
        const char* errorPart;
        QByteArray body;
    };
    struct FramingCase {
        const char* name;
        QByteArray bytes;
        Expected tolerant;
        Expected strict;
    };
    // Only the status line and its line end. Each row adds its headers and the blank line that
    // closes them.
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const Expected differing{false, "разные длины", ""};
    const Expected invalid{false, "неверную длину", ""};
    const Expected badStatus{false, "неверную строку состояния", ""};
    // The first chunk arrives whole before the format breaks, so its two bytes are still reported
    // along with the error.
    const Expected brokenChunks{false, "нарушил формат ответа, переданного по частям", "ab"};
    // Where the readings part, the tolerant one takes what it can use and the strict one refuses
    // or follows the standard. From the list 5, 7 the tolerant reading takes 5 and gets hello; the
    // strict one sees two lengths that disagree. Lengths of -1 or 20 digits make the tolerant
    // reading run to the close. For chunked, gzip the tolerant reading still decodes the chunks,
    // but the strict one, with chunked not last, hands over the raw bytes up to the close. A
    // strict 204 ends with its headers, whatever length they announce.
    const FramingCase cases[] = {
        {"two Content-Length lines that differ", ok + "Content-Length: 5\r\nContent-Length: 7\r\n\r\nhello", differing,
         differing},
        {"the same Content-Length twice",
         ok + "Content-Length: 2\r\nContent-Length:  2\r\n\r\nok",
         {true, "", "ok"},
         {true, "", "ok"}},
        {"a list of lengths that differ", ok + "Content-Length: 5, 7\r\n\r\nhello", {true, "", "hello"}, differing},
        {"a list of one length repeated", ok + "Content-Length: 2, 2\r\n\r\nok", {true, "", "ok"}, {true, "", "ok"}},
        {"a negative length", ok + "Content-Length: -1\r\n\r\nbody", {true, "", "body"}, invalid},
        {"a length with a sign", ok + "Content-Length: +2\r\n\r\nok", {true, "", "ok"}, invalid},
        {"a 20-digit length", ok + "Content-Length: 12345678901234567890\r\n\r\nbody", {true, "", "body"}, invalid},
        {"an empty length", ok + "Content-Length:\r\n\r\nbody", {true, "", "body"}, invalid},
        {"Content-Length with chunked",
         ok + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n1\r\na",
         {true, "", "1\r\n"},
         {false, "и Content-Length, и Transfer-Encoding", ""}},
        {"chunked in capitals",
         ok + "Transfer-Encoding: CHUNKED\r\n\r\n1\r\na\r\n0\r\n\r\n",
         {true, "", "1\r\na\r\n0\r\n\r\n"},
         {true, "", "a"}},
        {"chunked not the last coding",
         ok + "Transfer-Encoding: chunked, gzip\r\n\r\n1\r\na\r\n0\r\n\r\n",
         {true, "", "a"},
         {true, "", "1\r\na\r\n0\r\n\r\n"}},
        {"a chunk size that is no number",
         ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\n\r\n",
         {true, "", "ab"},
         brokenChunks},
        {"a chunk size with an extension",
         ok + "Transfer-Encoding: chunked\r\n\r\n2 ;x=y\r\nab\r\n0\r\n\r\n",
         {true, "", "ab"},
         {true, "", "ab"}},
        {"more data than the chunk size",
         ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabXY\r\n0\r\n\r\n",
         {true, "", "ab"},
         brokenChunks},
        {"a status code with a sign", "HTTP/1.1 +200 OK\r\nContent-Length: 2\r\n\r\nok", {true, "", "ok"}, badStatus},
        {"a status code of four digits",
         "HTTP/1.1 2000 OK\r\nContent-Length: 2\r\n\r\nok",
         {false, "2000 OK", "ok"},
         badStatus},
        {"another protocol's reply", "SMTP 250 OK\r\nContent-Length: 2\r\n\r\nok", {true, "", "ok"}, badStatus},
        {"a status line without a reason",
         "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok",
         {true, "", "ok"},
         {true, "", "ok"}},
        {"204 has no body",
         "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n",
         {false, "получено 0 байт из 5", ""},
         {true, "", ""}},
    };
    for (const FramingCase& c : cases) {
        for (const auto framing : {HttpReplyReader::Framing::Tolerant, HttpReplyReader::Framing::Strict}) {
            const bool strict = framing == HttpReplyReader::Framing::Strict;
            const Expected& expected = strict ? c.strict : c.tolerant;
            // One byte at a time and all at once are the two extremes of arrival; the verdict, the
            // error and the body must agree between them.
            for (const qsizetype piece : {qsizetype(1), c.bytes.size()}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << (strict ? ", strict" : ", tolerant") << ", pieces of " << piece);
                const Outcome out = readReply(c.bytes, piece, framing);
                EXPECT_EQ(out.succeeded, expected.succeeds) << out.error.toStdString();
                EXPECT_TRUE(out.error.contains(QString::fromUtf8(expected.errorPart))) << out.error.toStdString();
                EXPECT_EQ(out.reply.body, expected.body);
            }
        }
    }
}

// The strict reading takes a body of up to 1 MiB whole, and refuses a longer one
// however it is framed, without keeping more.
TEST(HttpReplyReader, AStrictReadingRefusesABodyOverItsLimit) {
    const QByteArray head = "HTTP/1.1 200 OK\r\n";
    // The last size that fits and the first that does not, so an off-by-one in the comparison
    // shows up.
    for (const qsizetype size : {kStrictReplyBodyLimit, kStrictReplyBodyLimit + 1}) {
        const QByteArray body(size, 'b');
        // Chunk sizes are written in hexadecimal: 1 MiB is 100000 and one byte more is 100001. The
        // whole body goes into one chunk, followed by the zero chunk that ends it.
        const QByteArray chunked = QByteArray::number(size, 16) + "\r\n" + body + "\r\n0\r\n\r\n";
        // The same body framed by length, by the close and by chunks. The second reply has no
        // framing header, so the reader learns its size only by counting what arrives.
        for (const QByteArray& reply : {head + "Content-Length: " + QByteArray::number(size) + "\r\n\r\n" + body,
                                        head + "\r\n" + body, head + "Transfer-Encoding: chunked\r\n\r\n" + chunked}) {
            // Only the first 50 bytes go into the trace, enough to tell the framing without
            // printing a megabyte.
            SCOPED_TRACE(testing::Message() << size << " bytes: " << reply.left(50).constData());
            const Outcome out = readReply(reply, 64 * 1024, HttpReplyReader::Framing::Strict);
            const bool fits = size <= kStrictReplyBodyLimit;
            EXPECT_EQ(out.succeeded, fits) << out.error.toStdString();
            // The whole text is compared here, not a part of it, so the three framings must fail
            // with the very same message.
            EXPECT_EQ(out.error,
                      fits ? QString() : QStringLiteral("Ответ сервера длиннее 1 МБ; он не прочитан до конца"));
            // Holds for the refused replies too: the byte that crosses the limit must not be
            // stored.
            EXPECT_LE(out.reply.body.size(), kStrictReplyBodyLimit);
            if (fits) {
                EXPECT_EQ(out.reply.body, body);
            }
        }
    }
}

// The version is recognised in either letter case. The 1.1 reply is the counter-check that the
// flag is not simply set for each reply.
TEST(HttpReplyReader, KnowsAnHttp10Reply) {
    for (const char* line : {"HTTP/1.0 200 OK", "http/1.0 200 OK"})
        EXPECT_TRUE(readReply(QByteArray(line) + "\r\nContent-Length: 0\r\n\r\n", 100).reply.version10) << line;
    EXPECT_FALSE(readReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 100).reply.version10);
}

TEST(HttpReplyReader, StopsTakingBytesAtTheEndOfTheReply) {
    HttpReplyReader reader;
    const QByteArray bytes = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 500 Next";
    // feed returns how many bytes it took. The headers are 38 bytes long, so the body ends at 40
    // and the start of the next reply is left to the caller.
    EXPECT_EQ(reader.feed(bytes), bytes.indexOf("okHTTP") + 2);
    EXPECT_TRUE(reader.isComplete());
    // Once complete, the reader takes nothing more, and offering it bytes is no error.
    EXPECT_EQ(reader.feed("more"), 0);
}

TEST(HttpReplyReader, KeepsOnlyTheFirst64KiBOfTheBody) {
    // Several times the limit plus an odd rest, so the kept part and the counted size cannot be
    // confused.
    const QByteArray body(3 * kReplyBodyLimit + 5, 'b');
    for (const QByteArray& head :
         {QByteArray("HTTP/1.1 200 OK\r\nContent-Length: ") + QByteArray::number(body.size()) + "\r\n\r\n",
          QByteArray("HTTP/1.1 200 OK\r\n\r\n")}) {
        const Outcome out = readReply(head + body, 4096);
        EXPECT_TRUE(out.succeeded) << out.error.toStdString();
        // Unlike the strict reading, the tolerant one does not fail on a long body. It reads to
        // the end, keeps the beginning and counts all of it in bodySize, with or without a
        // Content-Length.
        EXPECT_EQ(out.reply.body, body.left(kReplyBodyLimit));
        EXPECT_EQ(out.reply.bodySize, body.size());
    }
}

TEST(HttpReplyReader, RefusesAHeaderBlockBeyondItsLimit) {
    // The filler alone is as long as the limit, so with the status line before it the block is
    // over. No blank line ever comes, and the reader must give up by size.
    const QByteArray endless = "HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(kReplyHeaderLimit, 'h');
    const Outcome out = readReply(endless, 1000);
    EXPECT_FALSE(out.succeeded);
    EXPECT_TRUE(out.error.contains(QStringLiteral("Заголовки ответа"))) << out.error.toStdString();

    // Here each line is short and the block ends properly, so it is the sum of the lines that must
    // be refused, not one long line.
    QByteArray manyLines = "HTTP/1.1 200 OK\r\n";
    while (manyLines.size() <= kReplyHeaderLimit) manyLines += "X: y\r\n";
    EXPECT_FALSE(readReply(manyLines + "\r\n", 1000).succeeded);
}

TEST(HttpReplyReader, ShowsNoControlCharactersOfTheServerInItsMessages) {
    // Only the escape byte becomes a question mark. The printable rest of the colour sequence
    // stays readable, but a terminal no longer acts on it.
    const Outcome out = readReply("HTTP/1.1 404 \x1b[31mred\r\nContent-Length: 0\r\n\r\n", 100);
    EXPECT_FALSE(out.error.contains(QChar(0x1b)));
    EXPECT_TRUE(out.error.contains(QStringLiteral("?[31mred")));
}

// Retry-After in each form RFC 9110 allows, as seconds from the reading; what cannot
// be read is no value at all.
TEST(HttpReplyReader, ReadsRetryAfterAsSecondsFromNow) {
    // A fixed moment makes the differences exact: 12:00:30 is 30 seconds away and 12:01:00 is 60.
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0, 0), QTimeZone::utc());
    // Zero and no value are different answers: a date an hour gone gives 0, not -3600, while a
    // negative or fractional number gives nothing. A count too large for an int is held at the
    // largest int instead of wrapping.
    const struct {
        const char* value;
        std::optional<int> seconds;
    } cases[] = {
        {"120", 120},
        {" 0 ", 0},
        {"99999999999999", std::numeric_limits<int>::max()},
        {"Sun, 01 Mar 2026 12:00:30 GMT", 30},
        {"Sunday, 01-Mar-26 12:01:00 GMT", 60},
        {"Sun Mar  1 12:00:05 2026", 5},
        {"Sun, 01 Mar 2026 11:00:00 GMT", 0},  // a date gone by: at once
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRetryAfter(c.value, now), c.seconds) << c.value;

    // The same field through the reader itself. The form in seconds does not depend on the clock,
    // so 42 can be compared exactly.
    HttpReplyReader reader;
    reader.feed("HTTP/1.1 429 Too Many Requests\r\nRetry-After: 42\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(reader.isComplete());
    EXPECT_EQ(reader.reply().retryAfterSeconds, 42);
}
