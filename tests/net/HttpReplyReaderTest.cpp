#include "net/HttpReplyReader.h"
#include "platform/ZelvanoError.h"

#include <gtest/gtest.h>

namespace {

struct Outcome {
    bool succeeded = false;
    QString error;
    HttpReply reply;
};

// Reads a reply that arrives in pieces of the given size, then the server closes
// the connection if the reader still wants more; then classifies it.
Outcome readReply(const QByteArray& bytes, qsizetype piece) {
    Outcome out;
    HttpReplyReader reader;
    try {
        for (qsizetype at = 0; at < bytes.size() && !reader.isComplete(); at += piece)
            reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        if (!reader.isComplete()) reader.closedByServer();
        out.reply = reader.reply();
        CheckReplySucceeded(reader.reply());
        out.succeeded = true;
    } catch (const ZelvanoError& e) {
        out.error = e.message();
        out.reply = reader.reply();
    }
    return out;
}

struct Case {
    const char* name;
    QByteArray bytes;
    bool succeeds;
    const char* errorPart;  // a piece of the failure's text
    QByteArray body;        // what the reader read as the body
};

const QByteArray k31 = "0123456789abcdefghijklmnopqrstu";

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
    {"100", "HTTP/1.1 100 Continue\r\nContent-Length: 0\r\n\r\n", false, "100 Continue", ""},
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
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), std::max<qsizetype>(1, c.bytes.size())}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            const Outcome out = readReply(c.bytes, piece);
            EXPECT_EQ(out.succeeded, c.succeeds) << out.error.toStdString();
            EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.errorPart))) << out.error.toStdString();
            EXPECT_EQ(out.reply.body, c.body);
        }
    }
}

TEST(HttpReplyReader, KnowsAnHttp10Reply) {
    for (const char* line : {"HTTP/1.0 200 OK", "http/1.0 200 OK"})
        EXPECT_TRUE(readReply(QByteArray(line) + "\r\nContent-Length: 0\r\n\r\n", 100).reply.version10) << line;
    EXPECT_FALSE(readReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 100).reply.version10);
}

TEST(HttpReplyReader, StopsTakingBytesAtTheEndOfTheReply) {
    HttpReplyReader reader;
    const QByteArray bytes = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 500 Next";
    EXPECT_EQ(reader.feed(bytes), bytes.indexOf("okHTTP") + 2);
    EXPECT_TRUE(reader.isComplete());
    EXPECT_EQ(reader.feed("more"), 0);
}

TEST(HttpReplyReader, KeepsOnlyTheFirst64KiBOfTheBody) {
    const QByteArray body(3 * kReplyBodyLimit + 5, 'b');
    for (const QByteArray& head :
         {QByteArray("HTTP/1.1 200 OK\r\nContent-Length: ") + QByteArray::number(body.size()) + "\r\n\r\n",
          QByteArray("HTTP/1.1 200 OK\r\n\r\n")}) {
        const Outcome out = readReply(head + body, 4096);
        EXPECT_TRUE(out.succeeded) << out.error.toStdString();
        EXPECT_EQ(out.reply.body, body.left(kReplyBodyLimit));
        EXPECT_EQ(out.reply.bodySize, body.size());
    }
}

TEST(HttpReplyReader, RefusesAHeaderBlockBeyondItsLimit) {
    const QByteArray endless = "HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(kReplyHeaderLimit, 'h');
    const Outcome out = readReply(endless, 1000);
    EXPECT_FALSE(out.succeeded);
    EXPECT_TRUE(out.error.contains(QStringLiteral("Заголовки ответа"))) << out.error.toStdString();

    QByteArray manyLines = "HTTP/1.1 200 OK\r\n";
    while (manyLines.size() <= kReplyHeaderLimit) manyLines += "X: y\r\n";
    EXPECT_FALSE(readReply(manyLines + "\r\n", 1000).succeeded);
}

TEST(HttpReplyReader, ShowsNoControlCharactersOfTheServerInItsMessages) {
    const Outcome out = readReply("HTTP/1.1 404 \x1b[31mred\r\nContent-Length: 0\r\n\r\n", 100);
    EXPECT_FALSE(out.error.contains(QChar(0x1b)));
    EXPECT_TRUE(out.error.contains(QStringLiteral("?[31mred")));
}
