// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/JsonTree.h"

#include <QSet>

#include <algorithm>

namespace {

// Parses JSON by recursive descent into a tree of values, writes such trees back, and looks up and
// compares parts of them. A Reader moves one position through the text: its functions for values
// start on the first character of their element and stop just past the last, and their callers
// skip the blanks between elements. Errors carry the current position, so code that wants to point
// further back resets it first. Lookups return pointers into the tree, which hold only while the
// tree lives and its vectors stay unchanged.
bool isJsonBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Gives -1 for anything but a hex digit, including the null character that peek returns at the
// end. For 'b' it is 98 - 97 + 10 = 11.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Holds a reference to the text, not a copy, so the text must outlive the reader. One reader
// serves one document, as the position is not set back.
class Reader {
public:
    explicit Reader(const QString& text) : text_(text) {}

    JsonValue document() {
        skipBlanks();
        JsonValue value = readValue(0);
        skipBlanks();
        // A value ends as soon as its own grammar is satisfied, so leftovers show up here: "1 2"
        // fails at offset 2 and "01" at offset 1.
        if (pos_ < text_.size()) fail(QStringLiteral("лишний текст после значения JSON"));
        return value;
    }

private:
    [[noreturn]] void fail(const QString& reason) const { throw JsonSyntaxError(pos_, reason); }

    // The null character given at the end matches nothing the grammar looks for, so callers can
    // test the result without a bounds check.
    QChar peek() const { return pos_ < text_.size() ? text_.at(pos_) : QChar(); }
    bool atEnd() const { return pos_ >= text_.size(); }

    void skipBlanks() {
        while (!atEnd() && isJsonBlank(text_.at(pos_))) ++pos_;
    }

    void expect(QChar c, const QString& reason) {
        if (peek() != c) fail(reason);
        ++pos_;
    }

    // Chooses the kind of value by its first character. The depth is how many arrays and objects
    // are already open around it: 0 at the root, so a root array is entered with 1. For null
    // nothing is set, since that is the default type.
    JsonValue readValue(int depth) {
        JsonValue value;
        value.offset = pos_;
        if (atEnd()) fail(QStringLiteral("текст кончился, а значение не закончено"));
        const QChar c = peek();
        if (c == QLatin1Char('{')) {
            readObject(value, depth + 1);
        } else if (c == QLatin1Char('[')) {
            readArray(value, depth + 1);
        } else if (c == QLatin1Char('"')) {
            value.type = JsonValue::Type::String;
            value.text = readString();
        } else if (c == QLatin1Char('-') || isDigit(c)) {
            value.type = JsonValue::Type::Number;
            value.text = readNumber();
        } else if (readWord(QStringLiteral("true"))) {
            value.type = JsonValue::Type::Bool;
            value.boolean = true;
        } else if (readWord(QStringLiteral("false"))) {
            value.type = JsonValue::Type::Bool;
        } else if (!readWord(QStringLiteral("null"))) {
            fail(QStringLiteral("ожидалось значение: строка в кавычках, число, объект, массив, true, false или null"));
        }
        return value;
    }

    // Moves on only after a match, so a failed try leaves the position for the next word. What
    // follows is not looked at: "nullx" reads as null, and the caller then fails at the "x".
    bool readWord(const QString& word) {
        if (QStringView(text_).mid(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // Bounds the recursion, and with it the stack a text can use up. It runs before the bracket is
    // consumed, so the error points at the bracket: 64 nested arrays pass and the 65th is refused.
    void enter(int depth) const {
        if (depth > kJsonMaxDepth) fail(QStringLiteral("вложенность глубже %1 уровней").arg(kJsonMaxDepth));
    }

    void readObject(JsonValue& value, int depth) {
        enter(depth);
        value.type = JsonValue::Type::Object;
        ++pos_;
        skipBlanks();
        if (peek() == QLatin1Char('}')) {
            ++pos_;
            return;
        }
        QSet<QString> names;
        while (true) {
            if (peek() != QLatin1Char('"')) fail(QStringLiteral("ожидалось имя в кавычках"));
            const qsizetype nameAt = pos_;
            QString name = readString();
            if (names.contains(name)) {
                pos_ = nameAt;
                fail(QStringLiteral("имя «%1» уже было в этом объекте").arg(name));
            }
            names.insert(name);
            skipBlanks();
            expect(QLatin1Char(':'), QStringLiteral("после имени ожидалось «:»"));
            skipBlanks();
            // The set holds its own copy, so the name can be moved out. The depth is passed
            // unchanged because readValue adds the next level itself.
            value.members.push_back({std::move(name), readValue(depth)});
            skipBlanks();
            if (peek() == QLatin1Char('}')) {
                ++pos_;
                return;
            }
            expect(QLatin1Char(','), QStringLiteral("ожидалась «,» или «}»"));
            // The loop now demands another name, so the trailing comma in {"a":1,} is an error at
            // the "}".
            skipBlanks();
        }
    }

    void readArray(JsonValue& value, int depth) {
        enter(depth);
        value.type = JsonValue::Type::Array;
        ++pos_;
        skipBlanks();
        if (peek() == QLatin1Char(']')) {
            ++pos_;
            return;
        }
        while (true) {
            // This also runs after a comma, so "[1,]" fails at the "]" for want of a value.
            value.items.push_back(readValue(depth));
            skipBlanks();
            if (peek() == QLatin1Char(']')) {
                ++pos_;
                return;
            }
            expect(QLatin1Char(','), QStringLiteral("ожидалась «,» или «]»"));
            skipBlanks();
        }
    }

    // Checks the form and returns the number as written, without converting it, so no digits are
    // lost: "-1.50e+3" stays just that.
    QString readNumber() {
        const qsizetype start = pos_;
        if (peek() == QLatin1Char('-')) ++pos_;
        // A leading zero stands alone: of "012" only the "0" is taken, and the caller fails at the
        // "1".
        if (peek() == QLatin1Char('0')) {
            ++pos_;
        } else if (isDigit(peek())) {
            while (isDigit(peek())) ++pos_;
        } else {
            fail(QStringLiteral("после «-» ожидалась цифра"));
        }
        if (peek() == QLatin1Char('.')) {
            ++pos_;
            if (!isDigit(peek())) fail(QStringLiteral("после десятичной точки ожидалась цифра"));
            while (isDigit(peek())) ++pos_;
        }
        if (peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) {
            ++pos_;
            if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-')) ++pos_;
            if (!isDigit(peek())) fail(QStringLiteral("в показателе степени ожидалась цифра"));
            while (isDigit(peek())) ++pos_;
        }
        return text_.mid(start, pos_ - start);
    }

    // Builds the unit from the highest digit down: "00e9" gives 0, 0, 14, then 14 * 16 + 9 = 233.
    // Four hex digits fill 16 bits exactly, so nothing overflows.
    char16_t readHex4() {
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(peek());
            if (digit < 0) fail(QStringLiteral("после \\u ожидались четыре шестнадцатеричные цифры"));
            unit = static_cast<char16_t>(unit * 16 + digit);
            ++pos_;
        }
        return unit;
    }

    QString readString() {
        ++pos_;  // the opening quotation mark
        QString out;
        while (true) {
            if (atEnd()) fail(QStringLiteral("строка не закрыта кавычкой"));
            const QChar c = text_.at(pos_);
            if (c == QLatin1Char('"')) {
                ++pos_;
                return out;
            }
            if (c.unicode() < 0x20)
                fail(QStringLiteral("управляющий символ внутри строки: пишите его как \\n, \\t или \\u"));
            if (c != QLatin1Char('\\')) {
                out += c;
                ++pos_;
                continue;
            }
            ++pos_;
            const QChar e = peek();
            // Steps past the character before judging it, so the default case must step back for
            // its error to point there. A text that ends in the backslash also lands in that case,
            // through peek's null character.
            ++pos_;
            switch (e.unicode()) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += QLatin1Char('\b');
                    break;
                case 'f':
                    out += QLatin1Char('\f');
                    break;
                case 'n':
                    out += QLatin1Char('\n');
                    break;
                case 'r':
                    out += QLatin1Char('\r');
                    break;
                case 't':
                    out += QLatin1Char('\t');
                    break;
                case 'u':
                    readEscapedUnit(out);
                    break;
                default:
                    --pos_;
                    fail(QStringLiteral("неизвестная escape-последовательность после «\\»"));
            }
        }
    }

    // A \u escape; a surrogate must come in a pair, as UTF-16 has it.
    void readEscapedUnit(QString& out) {
        // The position is just past the "u", so this is the backslash. Errors about a broken pair
        // point to it instead of to the digits.
        const qsizetype at = pos_ - 2;
        const char16_t unit = readHex4();
        if (QChar::isLowSurrogate(unit)) {
            pos_ = at;
            fail(QStringLiteral("\\u-escape второй половины суррогатной пары без первой"));
        }
        if (!QChar::isHighSurrogate(unit)) {
            out += QChar(unit);
            return;
        }
        if (QStringView(text_).mid(pos_, 2) != QLatin1String("\\u")) {
            pos_ = at;
            fail(QStringLiteral("\\u-escape первой половины суррогатной пары без второй"));
        }
        pos_ += 2;
        const char16_t low = readHex4();
        if (!QChar::isLowSurrogate(low)) {
            pos_ = at;
            fail(QStringLiteral("\\u-escape первой половины суррогатной пары без второй"));
        }
        // Both halves are appended as they are: D83D followed by DE00 is the single character
        // U+1F600.
        out += QChar(unit);
        out += QChar(low);
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

// Appends to one shared string all the way down. A number's text goes out unchecked, so a tree
// built by hand must hold a valid JSON number there.
void writeValue(QString& out, const JsonValue& value, bool asciiOnly) {
    switch (value.type) {
        case JsonValue::Type::Null:
            out += QLatin1String("null");
            return;
        case JsonValue::Type::Bool:
            out += value.boolean ? QLatin1String("true") : QLatin1String("false");
            return;
        case JsonValue::Type::Number:
            out += value.text;
            return;
        case JsonValue::Type::String:
            out += QLatin1Char('"') + JsonEscape(value.text, asciiOnly) + QLatin1Char('"');
            return;
        case JsonValue::Type::Array:
            out += QLatin1Char('[');
            for (size_t i = 0; i < value.items.size(); ++i) {
                if (i > 0) out += QLatin1Char(',');
                writeValue(out, value.items[i], asciiOnly);
            }
            out += QLatin1Char(']');
            return;
        case JsonValue::Type::Object:
            out += QLatin1Char('{');
            for (size_t i = 0; i < value.members.size(); ++i) {
                if (i > 0) out += QLatin1Char(',');
                out += QLatin1Char('"') + JsonEscape(value.members[i].name, asciiOnly) + QLatin1String("\":");
                writeValue(out, value.members[i].value, asciiOnly);
            }
            out += QLatin1Char('}');
            return;
    }
}

QString unitEscape(char16_t unit) { return QStringLiteral("\\u%1").arg(unit, 4, 16, QLatin1Char('0')); }

}  // namespace

const JsonValue* JsonValue::member(const QString& name) const {
    for (const JsonMember& m : members)
        if (m.name == name) return &m.value;
    return nullptr;
}

JsonValue ParseJson(const QString& text) { return Reader(text).document(); }

QString WriteJson(const JsonValue& value, bool asciiOnly) {
    QString out;
    writeValue(out, value, asciiOnly);
    return out;
}

QString JsonEscape(const QString& text, bool asciiOnly) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\b':
                out += QLatin1String("\\b");
                break;
            case '\f':
                out += QLatin1String("\\f");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                // This works on UTF-16 units, so with asciiOnly a character above U+FFFF becomes
                // two escapes, a pair that the reader joins again. 0x7F is escaped as well.
                if (c.unicode() < 0x20 || (asciiOnly && c.unicode() > 0x7E))
                    out += unitEscape(c.unicode());
                else
                    out += c;
        }
    }
    return out;
}

bool IsJsonPointer(const QString& pointer) {
    if (pointer.isEmpty()) return true;
    if (!pointer.startsWith(QLatin1Char('/'))) return false;
    for (qsizetype i = 0; i < pointer.size(); ++i) {
        if (pointer.at(i) != QLatin1Char('~')) continue;
        if (i + 1 >= pointer.size() || (pointer.at(i + 1) != QLatin1Char('0') && pointer.at(i + 1) != QLatin1Char('1')))
            return false;
    }
    return true;
}

const JsonValue* ResolveJsonPointer(const JsonValue& root, const QString& pointer) {
    if (!IsJsonPointer(pointer)) return nullptr;
    const JsonValue* at = &root;
    if (pointer.isEmpty()) return at;
    // Empty tokens are kept, so "/" names the member whose name is empty.
    for (QString token : pointer.mid(1).split(QLatin1Char('/'))) {
        // The order matters: "~01" stands for "~1", and replacing "~0" first would make it "~1"
        // and then "/".
        token.replace(QLatin1String("~1"), QLatin1String("/"));
        token.replace(QLatin1String("~0"), QLatin1String("~"));
        if (at->type == JsonValue::Type::Object) {
            at = at->member(token);
        } else if (at->type == JsonValue::Type::Array) {
            // An index is digits without a leading zero.
            const bool index = !token.isEmpty() && std::all_of(token.begin(), token.end(), isDigit) &&
                               (token.size() == 1 || token.at(0) != QLatin1Char('0'));
            bool ok = false;
            // ok stays false when the token is no index and when the number is too large to
            // convert, so both give null, as does an index past the end.
            const qsizetype i = index ? token.toLongLong(&ok) : -1;
            at = ok && i < static_cast<qsizetype>(at->items.size()) ? &at->items[static_cast<size_t>(i)] : nullptr;
        } else {
            at = nullptr;
        }
        if (!at) return nullptr;
    }
    return at;
}

bool JsonEquals(const JsonValue& a, const JsonValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case JsonValue::Type::Null:
            return true;
        case JsonValue::Type::Bool:
            return a.boolean == b.boolean;
        case JsonValue::Type::Number:
            // 100 and 1e2 differ as text but convert to the same double.
            return a.text == b.text || a.text.toDouble() == b.text.toDouble();
        case JsonValue::Type::String:
            return a.text == b.text;
        case JsonValue::Type::Array:
            return std::equal(a.items.begin(), a.items.end(), b.items.begin(), b.items.end(), JsonEquals);
        case JsonValue::Type::Object:
            // With equal counts and unique names, which the reader ensures, finding each member of
            // a in b is enough; no search the other way is needed.
            if (a.members.size() != b.members.size()) return false;
            for (const JsonMember& m : a.members) {
                const JsonValue* other = b.member(m.name);
                if (!other || !JsonEquals(m.value, *other)) return false;
            }
            return true;
    }
    return false;
}

TextPosition PositionInText(const QString& text, qsizetype offset) {
    TextPosition position{1, 1};
    const qsizetype end = std::min(offset, text.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}
