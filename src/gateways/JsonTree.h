// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ZelvanoError.h"

#include <QString>

#include <vector>

// JSON as the gateway files and the gateways' replies use it: a strict reader (RFC 8259)
// that keeps the order of an object's names and where in the text every value stands,
// so that a rule broken deep inside a file can be shown at its line and column, and a
// request body comes out with its names in the order the user wrote them.

struct JsonMember;

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };

    Type type = Type::Null;
    bool boolean = false;
    QString text;  // a string's value; a number as written
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in the order of the text
    qsizetype offset = 0;             // where the value begins in the text

    bool isString() const { return type == Type::String; }
    // The member of that name, or null.
    const JsonValue* member(const QString& name) const;
};

struct JsonMember {
    QString name;
    JsonValue value;
};

// Where and why a text is not JSON.
class JsonSyntaxError : public ZelvanoError {
public:
    JsonSyntaxError(qsizetype offset, const QString& reason) : ZelvanoError(reason), offset_(offset) {}
    qsizetype offset() const { return offset_; }

private:
    qsizetype offset_;
};

// How deep arrays and objects may nest; deeper text is refused rather than read.
constexpr int kJsonMaxDepth = 64;

// Reads one JSON value with nothing but blanks around it. A name repeated within one
// object is refused, as a text that says two things at once. Failures are
// JsonSyntaxErrors.
JsonValue ParseJson(const QString& text);

// The value as compact JSON text. With asciiOnly every character above U+007F is
// written as a \u escape, so the text is plain ASCII in any code page.
QString WriteJson(const JsonValue& value, bool asciiOnly = false);

// The text as a JSON string's contents: quotation mark, backslash and control
// characters escaped; the surrounding quotation marks are not added.
QString JsonEscape(const QString& text, bool asciiOnly = false);

// Whether the text is a JSON pointer (RFC 6901): empty, or "/" followed by tokens in
// which "~" is always "~0" or "~1".
bool IsJsonPointer(const QString& pointer);

// The value a JSON pointer names, or null when there is none.
const JsonValue* ResolveJsonPointer(const JsonValue& root, const QString& pointer);

// Equal JSON values: numbers by their value (1 and 1.0 are equal), objects whatever
// the order of their names.
bool JsonEquals(const JsonValue& a, const JsonValue& b);

// The line and column (both from 1) of an offset into a text.
struct TextPosition {
    int line = 0;
    int column = 0;
};
TextPosition PositionInText(const QString& text, qsizetype offset);
