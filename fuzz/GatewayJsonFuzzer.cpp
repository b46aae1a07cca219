// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the JSON reader that reads the user's gateway files and, more to
// the point, what a gateway answers; and the templates in its strings. Whatever is
// read must write back to JSON that reads as the same value.

#include "gateways/GatewayTemplate.h"
#include "gateways/JsonTree.h"

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void templatesIn(const JsonValue& value) {
    if (value.isString()) {
        try {
            GatewayTemplate::Parse(value.text).Render({QStringLiteral("1"), QStringLiteral("t"), {}});
        } catch (const ZelvanoError&) {
        }
    }
    for (const JsonValue& item : value.items) templatesIn(item);
    for (const JsonMember& member : value.members) templatesIn(member.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    JsonValue value;
    try {
        value = ParseJson(text);
    } catch (const JsonSyntaxError& e) {
        require(e.offset() >= 0 && e.offset() <= text.size());
        return 0;
    }
    for (const bool asciiOnly : {false, true}) {
        const JsonValue again = ParseJson(WriteJson(value, asciiOnly));
        require(JsonEquals(value, again));
    }
    templatesIn(value);
    // The text's first line as a pointer into what it holds.
    ResolveJsonPointer(value, text.section(QLatin1Char('\n'), 0, 0));
    return 0;
}
