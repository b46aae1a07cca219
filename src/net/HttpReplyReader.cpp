// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/HttpReplyReader.h"

#include "net/GatewayBusyError.h"
#include "net/ServerTextError.h"
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Of a chunk size line only the size matters; longer lines are read and dropped.
constexpr qsizetype kChunkSizeLineKept = 64;

// Optional sign and decimal digits, nothing else, within ±max.
std::optional<qint64> parseDecimal(QByteArrayView text, qint64 max) {
    bool negative = false;
    // The sign is taken off first, so a lone "-" leaves nothing and is refused below.
    if (!text.isEmpty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    if (text.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit, so a long number is refused as soon as it passes max; the limit
        // applies to the magnitude, before the sign is put back.
        if (value > max) return std::nullopt;
    }
    return negative ? -value : value;
}

// Hexadecimal digits only, within what a qint64 holds.
std::optional<qint64> parseChunkSize(QByteArrayView text) {
    if (text.isEmpty()) return std::nullopt;
    while (text.size() > 1 && text.front() == '0') text = text.sliced(1);
    // Leading zeros are gone by now, and 15 hexadecimal digits make 60 bits, which a qint64 holds;
    // a longer size is refused before any arithmetic.
    if (text.size() > 15) return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // "1A" goes 1, then 1 * 16 + 10 = 26.
        value = value * 16 + digit;
    }
    return value;
}

// "HTTP/", the version's two digits, and a code of three digits from 100 to 599, as
// RFC 9112 writes a status line; the reason phrase after it may be missing.
bool isStrictStatusLine(QByteArrayView line) {
    // An index past the end counts as a mismatch, so a short line fails instead of being read out
    // of bounds.
    const auto is = [&](qsizetype at, char low, char high) {
        return at < line.size() && line.at(at) >= low && line.at(at) <= high;
    };
    const auto digit = [&](qsizetype at) { return is(at, '0', '9'); };
    // Once digit(11) holds, the line has at least 12 bytes, so at(12) is read only when that byte
    // exists: "HTTP/1.1 200" passes, "HTTP/1.1 2000" does not.
    return line.startsWith("HTTP/") && digit(5) && is(6, '.', '.') && digit(7) && is(8, ' ', ' ') && is(9, '1', '5') &&
           digit(10) && digit(11) && (line.size() == 12 || line.at(12) == ' ');
}

QByteArray trimmedBlanks(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t')) text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t')) text.chop(1);
    return text.toByteArray();
}

// The longest Content-Length a strict reading takes as a number: anything longer
// is absurd for a reply, and keeps the value within a qint64.
constexpr qsizetype kLengthDigitsMax = 18;

// Decimal digits only, no sign, as RFC 9110 writes a Content-Length.
std::optional<qint64> parsePlainLength(QByteArrayView text) {
    // The digit count is checked before the loop, which therefore needs no overflow test: 18 nines
    // are still below 2^63.
    if (text.isEmpty() || text.size() > kLengthDigitsMax) return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

QString joinedValues(const QList<QByteArray>& values) {
    QStringList texts;
    for (const QByteArray& v : values) texts.append(Cp1251::toUnicode(v));
    return texts.join(QStringLiteral(", "));
}

ServerTextError differingLengths(const QList<QByteArray>& values) {
    return ServerTextError(
        QStringLiteral("Сервер указал у ответа разные длины: Content-Length: %1; ответ не разобрать"),
        joinedValues(values));
}

ZelvanoError brokenChunks() {
    return ZelvanoError(QStringLiteral("Сервер нарушил формат ответа, переданного по частям; ответ не разобрать"));
}

}  // namespace

// The framing fixes the body limit for the reader's whole life; takeBody throws at it under Strict
// and merely stops storing under Tolerant.
HttpReplyReader::HttpReplyReader(Framing framing)
    : framing_(framing), bodyLimit_(framing == Framing::Strict ? kStrictReplyBodyLimit : kReplyBodyLimit) {}

// Moves bytes up to and including the next LF into line_, and returns whether the LF was found.
// Without one, the partial line stays in line_ and the next call continues it, so a line may be
// split anywhere between reads. The caller must clear line_ once it has used a whole line.
bool HttpReplyReader::takeLine(QByteArrayView& bytes, qsizetype limit) {
    const void* found = std::memchr(bytes.data(), '\n', static_cast<size_t>(bytes.size()));
    const qsizetype lf = found ? static_cast<const char*>(found) - bytes.data() : -1;
    const qsizetype length = lf < 0 ? bytes.size() : lf;
    // The room left counts what earlier calls stored. Bytes beyond it are still consumed but not
    // kept, and lineOverflow_ remembers that line_ is only the beginning of the line.
    const qsizetype room = std::max<qsizetype>(0, limit - line_.size());
    line_.append(bytes.first(std::min(length, room)));
    if (length > room) lineOverflow_ = true;
    bytes = bytes.sliced(lf < 0 ? bytes.size() : lf + 1);
    if (lf < 0) return false;
    // In a cut line the last kept byte is not the line's last, so a CR there is not part of the
    // line end and stays.
    if (line_.endsWith('\r') && !lineOverflow_) line_.chop(1);
    return true;
}

// Runs the stage machine over the bytes and returns how many it used. Each stage takes what it
// needs and leaves the rest to the next, so one call may cover the head and the body, or just part
// of a line. Bytes after the end of the reply are left unused, which the count shows.
qsizetype HttpReplyReader::feed(QByteArrayView bytes) {
    const qsizetype offered = bytes.size();
    while (!bytes.isEmpty() && stage_ != Stage::Done) {
        switch (stage_) {
            case Stage::StatusLine:
            case Stage::Headers: {
                const qsizetype before = bytes.size();
                // The total is checked right after this, so a line long enough to be cut here
                // throws before anyone reads it.
                const bool whole = takeLine(bytes, kReplyHeaderLimit + 1);
                // Line ends count too, and the sum is not reset after an interim reply, so the
                // limit covers all the heads of one exchange together.
                headerBytes_ += before - bytes.size();
                if (headerBytes_ > kReplyHeaderLimit)
                    throw ZelvanoError(
                        QStringLiteral("Заголовки ответа сервера длиннее %1 КБ").arg(kReplyHeaderLimit / 1024));
                // The line has not ended yet: the bytes are used up, and line_ keeps its beginning
                // for the next feed.
                if (!whole) break;
                if (stage_ == Stage::StatusLine)
                    statusLine();
                else
                    headerLine();
                line_.clear();
                break;
            }
            case Stage::FixedBody:
            case Stage::ChunkData:
                takeBody(bytes, remaining_);
                // A fixed body ends the reply, while a chunk must still be followed by its line
                // end. When remaining_ is above zero the stage stays, and the next feed goes on
                // with the same count.
                if (remaining_ == 0) stage_ = stage_ == Stage::FixedBody ? Stage::Done : Stage::ChunkEnd;
                break;
            case Stage::UntilClose:
                // No length is known, so whatever arrives is body; only closedByServer can finish
                // this stage.
                takeBody(bytes, bytes.size());
                break;
            case Stage::ChunkSize:
                // chunkSizeLine clears line_ and lineOverflow_ itself, unlike the header handlers,
                // after which this loop clears the line.
                if (!takeLine(bytes, kChunkSizeLineKept)) break;
                chunkSizeLine();
                break;
            case Stage::ChunkEnd:
            case Stage::Trailer:
                // One byte kept is room for a CR: enough to tell an empty line.
                if (!takeLine(bytes, 1)) break;
                if (stage_ == Stage::ChunkEnd && framing_ == Framing::Strict && (!line_.isEmpty() || lineOverflow_))
                    throw brokenChunks();
                // The line after a chunk's data leads to the next size line; under Tolerant it is
                // dropped whatever it holds.
                stage_ = stage_ == Stage::ChunkEnd ? Stage::ChunkSize : Stage::Done;
                line_.clear();
                lineOverflow_ = false;
                break;
            case Stage::Done:
                break;
        }
    }
    return offered - bytes.size();
}

// Takes the code from the second non-empty word, so extra spaces between the words do no harm:
// "HTTP/1.1  200 OK" still gives 200. Strict framing then also demands the exact form and refuses
// that line.
void HttpReplyReader::statusLine() {
    reply_.statusLine = Cp1251::toUnicode(line_);
    reply_.version10 = line_.mid(5, 3).toLower() == "1.0";
    const QList<QByteArray> words = line_.split(' ');
    std::optional<qint64> code;
    int word = 0;
    for (const QByteArray& w : words) {
        if (w.isEmpty()) continue;
        if (++word == 2) {
            // The bound is the largest int, which is what lets the code be cast to int below.
            code = parseDecimal(w, 0x7FFFFFFF);
            break;
        }
    }
    if (!code)
        throw ServerTextError(QStringLiteral("Сервер прислал строку состояния без числового кода: %1"),
                              reply_.statusLine);
    // What answers otherwise may not be an HTTP server at all: its "200" proves nothing.
    if (framing_ == Framing::Strict && !isStrictStatusLine(line_))
        throw ServerTextError(QStringLiteral("Сервер прислал неверную строку состояния: %1"), reply_.statusLine);
    reply_.statusCode = static_cast<int>(*code);
    stage_ = Stage::Headers;
}

void HttpReplyReader::headerLine() {
    // The empty line ends the head; from here headersDone picks the next stage.
    if (line_.isEmpty()) {
        headersDone();
        return;
    }
    // A line starting with a blank continues the previous header: "Location: a" followed by " b"
    // gives "a b". With no header before it, the line is dropped.
    if (line_.front() == ' ' || line_.front() == '\t') {
        if (!headers_.isEmpty()) {
            QByteArray& value = headers_.last().second;
            const QByteArray more = trimmedBlanks(line_);
            if (!value.isEmpty() && !more.isEmpty()) value.append(' ');
            value.append(more);
        }
        return;
    }
    const qsizetype colon = line_.indexOf(':');
    // A line without a colon is skipped, not treated as an error.
    if (colon < 0) return;
    QByteArrayView value = QByteArrayView(line_).sliced(colon + 1);
    while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t')) value = value.sliced(1);
    // The name loses blanks on both sides, so "Content-Length : 5" is still found. The value keeps
    // its trailing ones, because a continuation may follow; those who need it exact trim it
    // themselves.
    headers_.append({trimmedBlanks(QByteArrayView(line_).first(colon)), value.toByteArray()});
}

// Decides from the collected headers how the body will be delimited, and so which stage comes
// next. The reply's own fields are filled in before any framing check can throw.
void HttpReplyReader::headersDone() {
    // Gathers the values of every header with the name, in order of arrival; repeated lengths and
    // encodings must all be seen, while the fields below report the first one.
    auto valuesOf = [this](const char* name) {
        QList<QByteArray> values;
        for (const auto& [n, v] : headers_)
            if (n.compare(name, Qt::CaseInsensitive) == 0) values.append(v);
        return values;
    };
    const int code = reply_.statusCode;
    // 101 is left out because it is a final answer: after it no other HTTP reply follows.
    if (code >= 100 && code < 200 && code != 101) {
        // An interim reply (100 Continue, 102 Processing, ...): the final one follows.
        headers_.clear();
        // Lets closedByServer tell a server that sent only interim replies from one that broke off
        // in the middle of a head.
        interimSeen_ = true;
        stage_ = Stage::StatusLine;
        return;
    }
    const QList<QByteArray> lengths = valuesOf("Content-Length");
    const QList<QByteArray> encodings = valuesOf("Transfer-Encoding");
    auto first = [](const QList<QByteArray>& values) {
        return values.isEmpty() ? QString() : Cp1251::toUnicode(values.first());
    };
    reply_.location = first(valuesOf("Location"));
    reply_.connection = first(valuesOf("Connection"));
    reply_.contentLength = first(lengths);
    reply_.transferEncoding = first(encodings);
    if (const QList<QByteArray> retryAfter = valuesOf("Retry-After"); !retryAfter.isEmpty())
        reply_.retryAfterSeconds = ParseRetryAfter(retryAfter.first(), QDateTime::currentDateTimeUtc());
    headers_.clear();

    // This may throw under either framing, and does so before the status code is considered, so
    // contradictory lengths are refused even on a 204.
    const std::optional<qint64> length = declaredLength(lengths);
    if (framing_ == Framing::Tolerant) {
        // A readable length wins over chunked coding here. A negative one such as "-5" matches
        // neither this branch nor the zero one, and is passed over as if absent.
        if (length && *length > 0) {
            remaining_ = *length;
            stage_ = Stage::FixedBody;
        } else if (length && *length == 0) {
            stage_ = Stage::Done;
        } else if (reply_.transferEncoding.contains(QLatin1String("chunked"))) {
            stage_ = Stage::ChunkSize;
        } else {
            stage_ = Stage::UntilClose;
        }
        return;
    }

    // The two headers could put the end of the body in different places, so strict reading refuses
    // to choose.
    if (!lengths.isEmpty() && !encodings.isEmpty())
        throw ZelvanoError(
            QStringLiteral("Сервер указал у ответа и Content-Length, и Transfer-Encoding; ответ не разобрать"));
    // These replies have no body whatever their headers say. Testing them before the length
    // matters: a 304 may carry the Content-Length of the full document, and waiting for those
    // bytes would stall.
    if (code == 204 || code == 304) {
        stage_ = Stage::Done;
    } else if (!encodings.isEmpty()) {
        // Chunked only as the last coding; otherwise the body runs until the close.
        const QByteArray last = encodings.join(',').split(',').last().trimmed();
        // "gzip, chunked" is read by chunks, "chunked, gzip" until the close. Several header lines
        // are joined first, so the last coding of the last line decides.
        stage_ = last.compare("chunked", Qt::CaseInsensitive) == 0 ? Stage::ChunkSize : Stage::UntilClose;
    } else if (length) {
        // A body announced as too long is refused before any of it is read; takeBody applies the
        // same limit to bodies of unannounced length.
        if (*length > bodyLimit_) throw bodyTooLong();
        remaining_ = *length;
        stage_ = *length > 0 ? Stage::FixedBody : Stage::Done;
    } else {
        stage_ = Stage::UntilClose;
    }
}

std::optional<qint64> HttpReplyReader::declaredLength(const QList<QByteArray>& values) const {
    if (values.isEmpty()) return std::nullopt;
    if (framing_ == Framing::Tolerant) {
        // The first value as it stands, unless another one says otherwise.
        constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 10;
        const QByteArray firstText = trimmedBlanks(values.first());
        const std::optional<qint64> first = parseDecimal(firstText, kMax);
        for (const QByteArray& v : values) {
            const QByteArray text = trimmedBlanks(v);
            const std::optional<qint64> value = parseDecimal(text, kMax);
            // Two readable values are compared as numbers, so "5" and "05" agree. If either is
            // unreadable the texts must be identical: "x" twice yields no length, "x" with "5"
            // throws.
            if (first && value ? *first != *value : firstText != text) throw differingLengths(values);
        }
        return first;
    }
    // A list of one value repeated counts as that value (RFC 9110, 8.6).
    std::optional<qint64> length;
    for (const QByteArray& v : values) {
        for (const QByteArray& element : v.split(',')) {
            // An empty element is refused too, so "42," fails although its first part is readable.
            const std::optional<qint64> value = parsePlainLength(trimmedBlanks(element));
            if (!value)
                throw ServerTextError(
                    QStringLiteral("Сервер указал у ответа неверную длину: Content-Length: %1; ответ не разобрать"),
                    joinedValues(values));
            // "42, 42" passes as 42 and "42, 43" throws, whether the values share one line or come
            // on two.
            if (length && *length != *value) throw differingLengths(values);
            length = value;
        }
    }
    return length;
}

ZelvanoError HttpReplyReader::bodyTooLong() const {
    return ZelvanoError(
        QStringLiteral("Ответ сервера длиннее %1 МБ; он не прочитан до конца").arg(bodyLimit_ / (1024 * 1024)));
}

// Reads the size from line_ and sets remaining_ for the chunk's data. Zero marks the last chunk
// and leads to Trailer.
void HttpReplyReader::chunkSizeLine() {
    std::optional<qint64> size;
    if (framing_ == Framing::Tolerant) {
        // The size runs to the first blank; one that cannot be read ends the body.
        const qsizetype blank = line_.indexOf(' ');
        // A cut line is usable only if the blank lies in the kept part; otherwise the size itself
        // may have been cut and would read as a smaller number.
        if (blank >= 0 || !lineOverflow_)
            size = parseChunkSize(QByteArrayView(line_).first(blank < 0 ? line_.size() : blank));
        size = size.value_or(0);
    } else {
        // The size, then blanks and extensions after a ";".
        const qsizetype semicolon = line_.indexOf(';');
        // Extensions may run past the kept bytes as long as the ";" was kept: "1A;name=value"
        // gives 26.
        if (semicolon >= 0 || !lineOverflow_)
            size = parseChunkSize(trimmedBlanks(QByteArrayView(line_).first(semicolon < 0 ? line_.size() : semicolon)));
        if (!size) throw brokenChunks();
    }
    remaining_ = *size;
    stage_ = remaining_ > 0 ? Stage::ChunkData : Stage::Trailer;
    line_.clear();
    lineOverflow_ = false;
}

// Consumes up to count bytes of body, or fewer when fewer have arrived. bodySize counts all that
// came, while body holds no more than the limit.
void HttpReplyReader::takeBody(QByteArrayView& bytes, qint64 count) {
    const qsizetype n = static_cast<qsizetype>(std::min<qint64>(count, bytes.size()));
    // Checked before anything is appended, on the running total, so many small chunks cannot add
    // up past the limit.
    if (framing_ == Framing::Strict && reply_.bodySize + n > bodyLimit_) throw bodyTooLong();
    // Once body is full this is 0: the bytes are still counted and consumed, so the end of the
    // reply is found at the right place.
    const qsizetype kept = std::clamp<qsizetype>(bodyLimit_ - reply_.body.size(), 0, n);
    reply_.body.append(bytes.first(kept));
    reply_.bodySize += n;
    // Without a known length remaining_ has no meaning, so it is left alone.
    if (stage_ != Stage::UntilClose) remaining_ -= n;
    bytes = bytes.sliced(n);
}

// Must be called when the connection ends. It either completes the reply, where the close is an
// acceptable end, or throws with a reason that depends on how far the reading got.
void HttpReplyReader::closedByServer() {
    switch (stage_) {
        case Stage::Done:
            return;
        case Stage::UntilClose:
            // Here the close is the only sign of the end, so a reply cut short looks the same as a
            // whole one; the flag lets the caller know.
            reply_.endedByClose = true;
            stage_ = Stage::Done;
            return;
        case Stage::Trailer:
            // The last chunk has come; only the closing line is missing.
            stage_ = Stage::Done;
            return;
        case Stage::StatusLine:
            if (headerBytes_ == 0) throw ZelvanoError(QStringLiteral("Сервер закрыл соединение, ничего не ответив"));
            // An empty line_ means the close fell between the interim head and the final reply. A
            // started status line falls through to the message about an unfinished head.
            if (interimSeen_ && line_.isEmpty())
                throw ZelvanoError(QStringLiteral("Сервер закрыл соединение, не прислав окончательного ответа"));
            [[fallthrough]];
        case Stage::Headers:
            throw ZelvanoError(QStringLiteral("Сервер закрыл соединение, не дослав заголовки ответа"));
        case Stage::FixedBody:
            // Received plus outstanding gives back the declared length: 300 read with 700
            // remaining reports 300 of 1000.
            throw ZelvanoError(QStringLiteral("Сервер закрыл соединение, не дослав ответ: получено %1 байт из %2")
                                   .arg(reply_.bodySize)
                                   .arg(reply_.bodySize + remaining_));
        // The zero-size chunk has not been seen, so the body is incomplete even if the close came
        // exactly between two chunks.
        case Stage::ChunkSize:
        case Stage::ChunkData:
        case Stage::ChunkEnd:
            throw ZelvanoError(QStringLiteral("Сервер закрыл соединение, не дослав ответ, переданный по частям"));
    }
}

namespace {

// Words the reason by what the reply contains. Location is looked at first, whatever the status,
// since CheckReplySucceeded refuses even a 2xx that has one.
QString refusal(const HttpReply& reply) {
    const int statusClass = reply.statusCode / 100;
    if (!reply.location.isEmpty())
        return QStringLiteral("Сервер ответил «%1» и отправил на «%2»; перенаправления не выполняются")
            .arg(ShownServerText(reply.statusLine), ShownServerText(reply.location));
    // 304 is in the 3xx class but sends the client nowhere, so it gets the general message.
    if (statusClass == 3 && reply.statusCode != 304)
        return QStringLiteral("Сервер ответил перенаправлением «%1»; перенаправления не выполняются")
            .arg(ShownServerText(reply.statusLine));
    return QStringLiteral("Сервер не подтвердил приём: «%1»").arg(ShownServerText(reply.statusLine));
}

// "Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994".
std::optional<QDateTime> parseHttpDate(const QString& text) {
    // Collapses the double space before a one-digit day, so "Nov  6" becomes "Nov 6" and fits "MMM
    // d".
    const QString simple = text.simplified();
    // The weekday goes unread, whether "Sun," or "Sunday,", so a wrong one does not spoil the
    // date.
    const QString withoutDay = simple.section(QLatin1Char(' '), 1);
    // The C locale has the English month names the header uses, whatever language the user's
    // system is set to.
    const QLocale c = QLocale::c();
    for (const auto& [from, format] : {std::pair{withoutDay, QStringLiteral("dd MMM yyyy HH:mm:ss 'GMT'")},
                                       std::pair{withoutDay, QStringLiteral("dd-MMM-yy HH:mm:ss 'GMT'")},
                                       std::pair{withoutDay, QStringLiteral("MMM d HH:mm:ss yyyy")}}) {
        QDateTime when = c.toDateTime(from, format);
        if (!when.isValid()) continue;
        // A two-digit year is the one in the century nearest to now, as RFC 9110 asks.
        if (format.contains(QLatin1String("yy HH")) && when.date().year() < 1970) when = when.addYears(100);
        // The parsed value carries no zone of its own. This keeps the clock reading and declares
        // it UTC; converting instead would shift it by the local offset.
        when.setTimeZone(QTimeZone::utc());
        return when;
    }
    return std::nullopt;
}

}  // namespace

// Gives the delay in seconds from either form of the header, or nothing when neither fits. The
// current time is passed in, so the result depends on the arguments alone.
std::optional<int> ParseRetryAfter(QByteArrayView value, const QDateTime& now) {
    const QByteArray text = value.toByteArray().trimmed();
    // Only pure digits count as a delay; "-5" or "1.5" goes on to the date formats and fails
    // there.
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // A longer run of digits is cut to its first twelve, which always fit the bound; the next
        // step then lowers large values to the int maximum, 2147483647.
        const std::optional<qint64> seconds = parseDecimal(text.left(12), 999'999'999'999);
        if (!seconds) return std::nullopt;
        return static_cast<int>(std::min<qint64>(*seconds, std::numeric_limits<int>::max()));
    }
    const std::optional<QDateTime> when = parseHttpDate(QString::fromLatin1(text));
    if (!when) return std::nullopt;
    const qint64 seconds = now.secsTo(*when);
    // A date already past gives 0 rather than a negative wait; one 37 seconds ahead gives 37.
    return static_cast<int>(std::clamp<qint64>(seconds, 0, std::numeric_limits<int>::max()));
}

void CheckReplySucceeded(const HttpReply& reply) {
    // A 2xx with a Location is not a success here, as it points elsewhere and redirects are not
    // followed.
    if (reply.statusCode / 100 == 2 && reply.location.isEmpty()) return;
    // These two codes get their own error type so that a caller can wait and try again;
    // retryAfterSeconds stays empty when the header was absent or unreadable.
    if (reply.statusCode == 429 || reply.statusCode == 503)
        throw GatewayBusyError(refusal(reply), reply.retryAfterSeconds);
    throw ZelvanoError(refusal(reply));
}
