// SPDX-License-Identifier: GPL-3.0-or-later
#include "sentlog/SentLogRows.h"

#include "platform/Cp1251.h"
#include "platform/ZelvanoError.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace {

constexpr char kEndOfText = '\x1A';  // Ctrl+Z

const char* find(const char* from, const char* to, char c) {
    return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(to - from)));
}

// A log of a hundred megabytes takes as many small pages, and each first touch of one
// costs a fault; where the system has huge pages, a fresh buffer asks for them before
// it is written. Only the part of the buffer that covers whole huge pages can have them.
void preferHugePages([[maybe_unused]] void* buffer, [[maybe_unused]] std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    const auto begin = (reinterpret_cast<std::uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer) + size) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

SentLogRows::SentLogRows(QByteArray bytes, bool complete) : bytes_(std::move(bytes)) {
    const char* const data = bytes_.constData();
    const char* end = data + bytes_.size();
    if (const char* stop = find(data, end, kEndOfText)) {
        end = stop;
        complete = true;
    }
    // A row per line at most: counting the lines first gives the row list its size at once.
    std::size_t lineEnds = 0;
    for (const char* cr = data; (cr = find(cr, end, '\r')); ++cr) ++lineEnds;
    lines_.reserve(lineEnds + 1);
    preferHugePages(lines_.data(), lines_.capacity() * sizeof(Line));
    for (const char* line = data; line < end;) {
        const char* cr = find(line, end, '\r');
        if (!cr && !complete) break;
        const char* lineEnd = cr ? cr : end;
        if (find(line, lineEnd, '%')) lines_.push_back({line - data, lineEnd - data});
        line = lineEnd + 1;
        if (cr && line < end && *line == '\n') ++line;
    }
}

bool SentLogRows::HasSubItems(qsizetype row) const {
    const Line& line = lines_[static_cast<std::size_t>(row)];
    const char* data = bytes_.constData();
    const char* first = find(data + line.begin, data + line.end, '%');
    return find(first + 1, data + line.end, '%') != nullptr;
}

SentLogRows::Span SentLogRows::spanOf(qsizetype row, Field field) const {
    const Line& line = lines_[static_cast<std::size_t>(row)];
    const char* data = bytes_.constData();
    const qsizetype first = find(data + line.begin, data + line.end, '%') - data;
    if (field == Field::Caption) return {line.begin, first};
    const char* second = find(data + first + 1, data + line.end, '%');
    if (!second) return {first, first};  // no sub-items
    if (field == Field::Recipient) return {first + 1, second - data};
    return {second - data + 1, line.end};
}

QString SentLogRows::Text(qsizetype row, Field field, qsizetype maxLength) const {
    const Span span = spanOf(row, field);
    qsizetype length = span.end - span.begin;
    if (maxLength >= 0) length = std::min(length, maxLength);
    return Cp1251::toUnicode(QByteArray::fromRawData(bytes_.constData() + span.begin, length));
}

void ReadSentLog(QIODevice& device, const QString& path, SentLogRows& rows) {
    // One buffer of the file's size; the file may still grow while it is read.
    QByteArray bytes;
    bytes.resize(std::max<qint64>(device.size(), 0));
    preferHugePages(bytes.data(), static_cast<std::size_t>(bytes.size()));
    qsizetype got = 0;
    for (;;) {
        qint64 read = 0;
        if (got < bytes.size()) {
            read = device.read(bytes.data() + got, bytes.size() - got);
        } else {
            char more[64 * 1024];
            read = device.read(more, sizeof more);
            if (read > 0) bytes.append(more, static_cast<qsizetype>(read));
        }
        if (read < 0) {
            bytes.resize(got);
            rows = SentLogRows(std::move(bytes), false);
            throw ZelvanoError(QStringLiteral("Cannot read file %1").arg(path));
        }
        if (read == 0) break;
        got += static_cast<qsizetype>(read);
    }
    bytes.resize(got);
    rows = SentLogRows(std::move(bytes), true);
}
