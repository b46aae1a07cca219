// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the reading of registry files that zelvano-reg import takes. Only
// the reading: no hive is opened, let alone written. What is read names lines of the
// file in its order and keys by their roots; a failure names a line the file has.

#include "platform/ZelvanoError.h"
#include "platform/registry/RegistryFileReader.h"

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A UTF-16 file has a line end in two bytes; counting every byte 0x0A bounds it.
    const int lines = static_cast<int>(bytes.count('\n')) + 1;
    QList<RegistryFileOperation> operations;
    try {
        operations = ParseRegistryFile(bytes);
    } catch (const ZelvanoError& e) {
        // Read by hand: the message may quote text that is no valid UTF-16, which a
        // regular expression refuses to look at.
        const QString message = e.message();
        require(message.startsWith(QStringLiteral("line ")));
        bool number = false;
        const int line = message.mid(5, message.indexOf(QLatin1Char(':')) - 5).toInt(&number);
        require(number && line >= 1 && line <= lines);
        return 0;
    }
    int previous = 1;  // the header's
    for (const RegistryFileOperation& operation : operations) {
        require(operation.line > previous && operation.line <= lines);
        previous = operation.line;
        const QString root = operation.key.root == RootKey::CurrentUser ? QStringLiteral("HKCU") : QStringLiteral("HKLM");
        const std::optional<FullKeyName> again = ParseFullKeyName(root + operation.key.path);
        require(again && again->root == operation.key.root && again->path == operation.key.path);
    }
    return 0;
}
