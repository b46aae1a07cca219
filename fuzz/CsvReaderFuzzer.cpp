// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the CSV reader, fed whatever a file may hold.

#include "ContactReaderFuzz.h"
#include "contacts/CsvReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    contact_fuzz::checkReading(bytes, QStringLiteral("fuzz.csv"), ReadCsvBytes);
    return 0;
}
