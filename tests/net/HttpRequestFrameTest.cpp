// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/HttpRequestFrame.h"
#include "net/HttpUrl.h"
#include "platform/ZelvanoError.h"

#include <gtest/gtest.h>

// Checks the exact bytes of outgoing requests and the splitting of URLs into the parts a request
// needs. FrameHttpRequest takes a record of header fields, the target, the host, an optional list
// of body lines and a flag for a proxy, and returns the finished request in Windows-1251.
// ParseHttpUrl supplies scheme, host, port and target, or throws if the URL names no usable
// server.
TEST(HttpRequestFrame, WritesEveryFieldInItsFixedPlace) {
    HttpRequestRecord r;
    r.Accept = "a";
    r.AcceptCharset = "b";
    r.AcceptEncoding = "c";
    r.AcceptLanguage = "d";
    r.From = "e";
    r.Referer = "f";
    r.UserAgent = "g";
    r.Connection = "h";
    r.ContentVersion = "i";
    r.ContentEncoding = "j";
    r.ContentLanguage = "k";
    r.ContentType = "l";
    r.Range = "0-9";
    r.Username = "u";
    r.Password = "p";
    r.ProxyUsername = "pu";
    r.ProxyPassword = "pp";
    r.ExtraHeaders = {"X-One: 1", "X-Two: 2"};
    const QStringList body = {"line"};
    // The complete text is compared, so the order of the fields counts too. Content-Length is 6
    // because the line's four characters are followed by CR LF. Name and password are joined by a
    // colon and written in Base64, which makes dTpw of u and p.
    EXPECT_EQ(FrameHttpRequest(r, "http://h/t", "h", &body, true),
              "POST http://h/t HTTP/1.0\r\n"
              "Host: h\r\n"
              "Accept: a\r\n"
              "Accept-Charset: b\r\n"
              "Accept-Encoding: c\r\n"
              "Accept-Language: d\r\n"
              "From: e\r\n"
              "Referer: f\r\n"
              "User-Agent: g\r\n"
              "Connection: h\r\n"
              "Content-Version: i\r\n"
              "Content-Encoding: j\r\n"
              "Content-Language: k\r\n"
              "Content-Type: l\r\n"
              "Content-Length: 6\r\n"
              "Range: bytes=0-9\r\n"
              "Authorization: Basic dTpw\r\n"
              "Proxy-Authorization: Basic cHU6cHA=\r\n"
              "X-One: 1\r\n"
              "X-Two: 2\r\n"
              "\r\n"
              "line\r\n");
    // Proxy credentials go only to a proxy.
    EXPECT_FALSE(FrameHttpRequest(r, "/t", "h", &body, false).contains("Proxy-Authorization"));
}

TEST(HttpRequestFrame, LeavesOutEmptyFieldsAndGivesAGetNoBody) {
    HttpRequestRecord r;
    r.Accept = "*/*";
    r.ContentType = "application/x-www-form-urlencoded";
    // A null body makes a GET, and a Content-Type in the record is written even so.
    EXPECT_EQ(
        FrameHttpRequest(r, "/gsm.css", "h", nullptr, false),
        "GET /gsm.css HTTP/1.1\r\nHost: h\r\nAccept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n");
    // A list without lines is not the same as no list: the request stays a POST, but gets no
    // Content-Length.
    const QStringList empty;
    EXPECT_EQ(FrameHttpRequest(HttpRequestRecord{}, "/", "h", &empty, false), "POST / HTTP/1.0\r\nHost: h\r\n\r\n");
}

TEST(HttpRequestFrame, CountsEveryLineEndInTheContentLength) {
    // 100 characters plus CR LF give 102.
    const QStringList hundred = {QString(100, QLatin1Char('x'))};
    EXPECT_TRUE(FrameHttpRequest({}, "/", "h", &hundred, false).contains("\r\nContent-Length: 102\r\n"));
    // Two letters take one byte each in Windows-1251, and each of the two lines adds CR LF: 2 + 2
    // + 2 = 6. Counting UTF-8 bytes would give 8.
    const QStringList cyrillic = {QStringLiteral("Ёж"), QStringLiteral("")};
    const QByteArray framed = FrameHttpRequest({}, "/", "h", &cyrillic, false);
    EXPECT_TRUE(framed.contains("\r\nContent-Length: 6\r\n"));
    EXPECT_TRUE(framed.endsWith("\r\n\r\n\xA8\xE6\r\n\r\n"));
}

// Text for the wire is refused as a whole, not sent with a substitute character in it.
TEST(HttpRequestFrame, RefusesTextWindows1251CannotHold) {
    HttpRequestRecord r;
    r.Referer = QStringLiteral("http://☺/");
    EXPECT_THROW(FrameHttpRequest(r, "/", "h", nullptr, false), ZelvanoError);
}

TEST(HttpUrl, SplitsSchemeHostPortAndTarget) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        // 0 stands for a URL without a port. It cannot be mistaken for a given one, since an
        // explicit port 0 is refused.
        int port;
        // Path and query without the fragment, and a single slash if the URL has no path. The
        // slash in #c/d belongs to the fragment and is dropped with it.
        const char* target;
    };
    const Case cases[] = {
        {"http://www.mts.ru/sms/sent.html", "http", "www.mts.ru", 0, "/sms/sent.html"},
        {"http://h/cgi-bin/cgi.exe?function=sms_send", "http", "h", 0, "/cgi-bin/cgi.exe?function=sms_send"},
        {"http://h:8101/sendsms.htm", "http", "h", 8101, "/sendsms.htm"},
        {"http://h", "http", "h", 0, "/"},
        {"http://h:81", "http", "h", 81, "/"},
        {"http://h/a#frag", "http", "h", 0, "/a"},
        {"http://h/a?b=1#c/d", "http", "h", 0, "/a?b=1"},
    };
    for (const Case& c : cases) {
        const HttpUrl u = ParseHttpUrl(QLatin1String(c.url));
        EXPECT_EQ(u.scheme, QLatin1String(c.scheme)) << c.url;
        EXPECT_EQ(u.host, QLatin1String(c.host)) << c.url;
        EXPECT_EQ(u.port, c.port) << c.url;
        EXPECT_EQ(u.target, QLatin1String(c.target)) << c.url;
    }
}

TEST(HttpUrl, RefusesWhatNamesNoServer) {
    // A missing scheme, an empty host with and without a port, and ports that are no number or lie
    // outside 1 to 65535.
    for (const char* url :
         {"www.mts.ru/sms", "http:///x", "http://h:0/", "http://h:65536/", "http://h:x/", "http://:80/"})
        EXPECT_THROW(ParseHttpUrl(QLatin1String(url)), ZelvanoError) << url;
}
