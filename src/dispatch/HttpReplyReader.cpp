/*
 * Reads an HTTP reply piece by piece, however the connection cuts it up. feed moves stage_ from
 * the status line through the headers into one of three body forms, with a length, in chunks, or
 * until close, and returns how many bytes it took. A line cut between two calls waits in line_,
 * and remaining_ counts down what is left of the current body or chunk. closedByServer is for the
 * end of the connection: it completes a reply whose form allows that and throws otherwise.
 * CheckReplySucceeded judges a finished reply and throws unless it is a plain success.
 */
#include "dispatch/HttpReplyReader.h"

#include "dispatch/ServerTextError.h"
#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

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
    if (!text.isEmpty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    // A lone sign is no more a number than empty text is.
    if (text.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The bound is on the value, not on the count of digits, so leading zeros are accepted:
        // with max 0x7FFFFFFF, 2147483647 passes and 2147483648 gives nothing.
        if (value > max) return std::nullopt;
    }
    return negative ? -value : value;
}

// Hexadecimal digits only; anything else, or a size too large to hold, reads as 0.
qint64 parseChunkSize(QByteArrayView text) {
    while (text.size() > 1 && text.front() == '0') text = text.sliced(1);
    // Leading zeros are gone by now, so these are significant digits, and fifteen of them make 60
    // bits, which qint64 holds. "1A" gives 1 * 16 + 10 = 26. chunkSizeLine takes a 0 from here as
    // the last chunk.
    if (text.isEmpty() || text.size() > 15) return 0;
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
            return 0;
        value = value * 16 + digit;
    }
    return value;
}

QByteArray trimmedBlanks(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t')) text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t')) text.chop(1);
    return text.toByteArray();
}

}  // namespace

HttpReplyReader::HttpReplyReader(qsizetype bodyLimit) : bodyLimit_(bodyLimit) {}

// Moves the bytes up to and including the next LF from the view into line_, which never grows past
// limit. Without an LF it takes all there is and returns false; line_ then keeps the beginning for
// the next call, so clearing it after a whole line is left to the caller.
bool HttpReplyReader::takeLine(QByteArrayView& bytes, qsizetype limit) {
    const void* found = std::memchr(bytes.data(), '\n', static_cast<size_t>(bytes.size()));
    const qsizetype lf = found ? static_cast<const char*>(found) - bytes.data() : -1;
    const qsizetype length = lf < 0 ? bytes.size() : lf;
    const qsizetype room = std::max<qsizetype>(0, limit - line_.size());
    line_.append(bytes.first(std::min(length, room)));
    // What does not fit is dropped but still consumed, and the flag tells that line_ is not the
    // whole line.
    if (length > room) lineOverflow_ = true;
    bytes = bytes.sliced(lf < 0 ? bytes.size() : lf + 1);
    if (lf < 0) return false;
    // In a cut line the last byte kept is not the end of the line, so a CR there would be part of
    // the text.
    if (line_.endsWith('\r') && !lineOverflow_) line_.chop(1);
    return true;
}

qsizetype HttpReplyReader::feed(QByteArrayView bytes) {
    const qsizetype offered = bytes.size();
    while (!bytes.isEmpty() && stage_ != Stage::Done) {
        switch (stage_) {
            case Stage::StatusLine:
            case Stage::Headers: {
                const qsizetype before = bytes.size();
                // One byte more than the headers may have in all, so the check below throws before
                // a line could be cut: statusLine and headerLine see whole lines.
                const bool whole = takeLine(bytes, kReplyHeaderLimit + 1);
                headerBytes_ += before - bytes.size();
                // Counts the status line, the headers and their line ends together, unfinished
                // lines too, so a line that never ends is stopped as well.
                if (headerBytes_ > kReplyHeaderLimit)
                    throw ZelvanoError(
                        QStringLiteral("Заголовки ответа сервера длиннее %1 КБ").arg(kReplyHeaderLimit / 1024));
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
                // A body of known length ends the reply; a chunk is still followed by a line end
                // that belongs to neither its data nor the next size.
                if (remaining_ == 0) stage_ = stage_ == Stage::FixedBody ? Stage::Done : Stage::ChunkEnd;
                break;
            case Stage::UntilClose:
                // With no length to count down, this stage takes whatever comes, and
                // closedByServer alone ends it.
                takeBody(bytes, bytes.size());
                break;
            case Stage::ChunkSize:
                if (!takeLine(bytes, kChunkSizeLineKept)) break;
                chunkSizeLine();
                break;
            case Stage::ChunkEnd:
            case Stage::Trailer:
                if (!takeLine(bytes, 0)) break;
                stage_ = stage_ == Stage::ChunkEnd ? Stage::ChunkSize : Stage::Done;
                line_.clear();
                // Even the CR of an empty line exceeds the limit of 0 and sets the flag; left set,
                // it would make chunkSizeLine take the next size line for a cut one.
                lineOverflow_ = false;
                break;
            case Stage::Done:
                break;
        }
    }
    // Less than was offered once the reply is complete: the bytes after its end are left to the
    // caller.
    return offered - bytes.size();
}

void HttpReplyReader::statusLine() {
    reply_.statusLine = Cp1251::toUnicode(line_);
    reply_.version10 = line_.mid(5, 3).toLower() == "1.0";
    const QList<QByteArray> words = line_.split(' ');
    std::optional<qint64> code;
    int word = 0;
    for (const QByteArray& w : words) {
        if (w.isEmpty()) continue;
        // Empty words are not counted, so the code is found behind doubled spaces too: "HTTP/1.1
        // 404 Not Found" gives 404.
        if (++word == 2) {
            code = parseDecimal(w, 0x7FFFFFFF);
            break;
        }
    }
    if (!code)
        throw ServerTextError(QStringLiteral("Сервер прислал строку состояния без числового кода: %1"),
                              reply_.statusLine);
    reply_.statusCode = static_cast<int>(*code);
    stage_ = Stage::Headers;
}

void HttpReplyReader::headerLine() {
    if (line_.isEmpty()) {
        headersDone();
        return;
    }
    // A line that begins with a blank continues the header before it, joined by one space: "X: a"
    // and then "  b" make "a b". Before the first header there is nothing to continue, and it is
    // dropped.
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
    if (colon < 0) return;
    QByteArrayView value = QByteArrayView(line_).sliced(colon + 1);
    while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t')) value = value.sliced(1);
    headers_.append({trimmedBlanks(QByteArrayView(line_).first(colon)), value.toByteArray()});
}

void HttpReplyReader::headersDone() {
    // The first header of that name counts, in any letter case; an absent one reads as an empty
    // string.
    auto valueOf = [this](const char* name) {
        for (const auto& [n, v] : headers_)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return Cp1251::toUnicode(v);
        return QString();
    };
    reply_.location = valueOf("Location");
    reply_.connection = valueOf("Connection");
    reply_.contentLength = valueOf("Content-Length");
    reply_.transferEncoding = valueOf("Transfer-Encoding");
    headers_.clear();

    const std::optional<qint64> length =
        parseDecimal(reply_.contentLength.trimmed().toLatin1(), std::numeric_limits<qint64>::max() / 10);
    // A missing, negative or unreadable length falls through to the transfer encoding, and without
    // "chunked" there the body runs until the server closes.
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
}

void HttpReplyReader::chunkSizeLine() {
    const qsizetype blank = line_.indexOf(' ');
    // A blank within the kept part proves that the size before it is complete, whatever was cut
    // behind it. Without one, a cut line may have lost digits, and its size is not used.
    const bool sizeWhole = blank >= 0 || !lineOverflow_;
    remaining_ = sizeWhole ? parseChunkSize(QByteArrayView(line_).first(blank < 0 ? line_.size() : blank)) : 0;
    stage_ = remaining_ > 0 ? Stage::ChunkData : Stage::Trailer;
    line_.clear();
    lineOverflow_ = false;
}

void HttpReplyReader::takeBody(QByteArrayView& bytes, qint64 count) {
    const qsizetype n = static_cast<qsizetype>(std::min<qint64>(count, bytes.size()));
    // Bytes past bodyLimit_ are counted but not stored: with a limit of 100 and 90 held, 30 more
    // add 10 to body and 30 to bodySize. The stages thus advance the same way for a body that is
    // too long.
    const qsizetype kept = std::clamp<qsizetype>(bodyLimit_ - reply_.body.size(), 0, n);
    reply_.body.append(bytes.first(kept));
    reply_.bodySize += n;
    if (stage_ != Stage::UntilClose) remaining_ -= n;
    bytes = bytes.sliced(n);
}

void HttpReplyReader::closedByServer() {
    switch (stage_) {
        case Stage::Done:
            return;
        case Stage::UntilClose:
            reply_.endedByClose = true;
            stage_ = Stage::Done;
            return;
        case Stage::Trailer:
            // The last chunk has come; only the closing line is missing.
            stage_ = Stage::Done;
            return;
        case Stage::StatusLine:
            if (headerBytes_ == 0) throw ZelvanoError(QStringLiteral("Сервер закрыл соединение, ничего не ответив"));
            // Something had come, but not even one whole line: reported like unfinished headers.
            [[fallthrough]];
        case Stage::Headers:
            throw ZelvanoError(QStringLiteral("Сервер закрыл соединение, не дослав заголовки ответа"));
        case Stage::FixedBody:
            // Received and remaining add up to the announced length: 300 bytes in and 700 missing
            // are shown as 300 of 1000.
            throw ZelvanoError(QStringLiteral("Сервер закрыл соединение, не дослав ответ: получено %1 байт из %2")
                                   .arg(reply_.bodySize)
                                   .arg(reply_.bodySize + remaining_));
        case Stage::ChunkSize:
        case Stage::ChunkData:
        case Stage::ChunkEnd:
            throw ZelvanoError(QStringLiteral("Сервер закрыл соединение, не дослав ответ, переданный по частям"));
    }
}

// Returns for a 2xx status without a Location and throws for everything else; a Location makes
// even a 200 fail.
void CheckReplySucceeded(const HttpReply& reply) {
    const int statusClass = reply.statusCode / 100;
    const bool hasLocation = !reply.location.isEmpty();
    if (statusClass == 2 && !hasLocation) return;
    if (hasLocation)
        throw ZelvanoError(QStringLiteral("Сервер ответил «%1» и отправил на «%2»; перенаправления не выполняются")
                               .arg(ShownServerText(reply.statusLine), ShownServerText(reply.location)));
    // 304 redirects nowhere, so it gets the general message below.
    if (statusClass == 3 && reply.statusCode != 304)
        throw ZelvanoError(QStringLiteral("Сервер ответил перенаправлением «%1»; перенаправления не выполняются")
                               .arg(ShownServerText(reply.statusLine)));
    throw ZelvanoError(QStringLiteral("Сервер не подтвердил приём: «%1»").arg(ShownServerText(reply.statusLine)));
}
