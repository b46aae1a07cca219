// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/UserGatewayReply.h"

#include <optional>

namespace {

constexpr qsizetype kShownTextLimit = 300;

// A server's text made safe to show: no control characters (a terminal would obey
// them), no longer than a dialog can hold.
QString shown(const QString& text) {
    QString out;
    for (const QChar c : text)
        out += c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) ? QChar(' ') : c;
    out = out.simplified();
    if (out.size() > kShownTextLimit) out = out.left(kShownTextLimit) + QStringLiteral("…");
    return out;
}

class Judge {
public:
    Judge(const UserGateway& gateway, const HttpReply& reply, const SecretMask& mask)
        : gateway_(gateway), reply_(reply), mask_(mask) {}

    GatewayVerdict verdict() {
        const QString failed = failedRule();
        if (failed.isEmpty()) return {true, {}};
        QString reason = failed;
        if (gateway_.errorPointer)
            if (const JsonValue* said = json() ? ResolveJsonPointer(*json_, *gateway_.errorPointer) : nullptr)
                if (said->type != JsonValue::Type::Null && !(said->isString() && said->text.isEmpty()))
                    if (const std::optional<QString> text = quotedValue(*said)) reason = *text;
        const std::optional<QString> status = quoted(reply_.statusLine);
        QString text = QStringLiteral("Шлюз «%1» не принял сообщение: %2 (%3)")
                           .arg(gateway_.name, shown(reason),
                                status ? shown(*status) : QStringLiteral("код %1").arg(reply_.statusCode));
        if (withheld_) text += QStringLiteral("; ") + SecretMask::WithheldNote();
        return {false, text};
    }

private:
    // The first rule the reply breaks, as a reason; empty when it breaks none.
    QString failedRule() {
        const GatewaySuccessRule& rule = gateway_.success;
        const bool statusOk =
            rule.statuses.isEmpty() ? reply_.statusCode / 100 == 2 : rule.statuses.contains(reply_.statusCode);
        if (!statusOk) return QStringLiteral("код ответа %1").arg(reply_.statusCode);
        for (const auto& [pointer, expected] : rule.json) {
            if (!json()) return QStringLiteral("ответ не в формате JSON");
            const JsonValue* found = ResolveJsonPointer(*json_, pointer);
            if (!found) return QStringLiteral("в ответе нет %1").arg(pointer);
            if (!JsonEquals(*found, expected)) {
                if (const std::optional<QString> value = quotedJson(*found))
                    return QStringLiteral("в ответе %1 = %2 вместо %3").arg(pointer, *value, WriteJson(expected));
                return QStringLiteral("в ответе %1 не равно %2").arg(pointer, WriteJson(expected));
            }
        }
        if (!rule.contains.isEmpty() && !DecodeInCharset(reply_.body, gateway_.charset).contains(rule.contains))
            return QStringLiteral("в ответе нет текста «%1»").arg(rule.contains);
        return {};
    }

    // What the gateway wrote, masked; nothing, and the note due, when it must not be shown.
    std::optional<QString> quoted(const QString& gatewayText) {
        std::optional<QString> text = mask_.quote(gatewayText);
        if (!text) withheld_ = true;
        return text;
    }

    // A value of the reply as a message shows it: a string as it stands, anything else
    // as JSON.
    std::optional<QString> quotedValue(const JsonValue& value) {
        return value.isString() ? quoted(value.text) : quotedJson(value);
    }

    // A value of the reply written as JSON, its strings and names masked before they are
    // escaped again: a string that holds the request's JSON body holds a key
    // JSON-escaped, and writing escapes it a second time, into a form no mask knows.
    std::optional<QString> quotedJson(const JsonValue& value) {
        JsonValue masked = value;
        if (!maskStrings(masked)) {
            withheld_ = true;
            return std::nullopt;
        }
        return quoted(WriteJson(masked));
    }

    // False when a string must not be shown at all.
    bool maskStrings(JsonValue& value) const {
        const auto mask = [this](QString& text) {
            const std::optional<QString> quote = mask_.quote(text);
            if (quote) text = *quote;
            return quote.has_value();
        };
        if (value.isString() && !mask(value.text)) return false;
        for (JsonValue& item : value.items)
            if (!maskStrings(item)) return false;
        for (JsonMember& member : value.members)
            if (!mask(member.name) || !maskStrings(member.value)) return false;
        return true;
    }

    // The body as JSON, read once; null when it is none.
    const JsonValue* json() {
        if (!parsed_) {
            parsed_ = true;
            try {
                json_ = ParseJson(DecodeInCharset(reply_.body, gateway_.charset));
            } catch (const JsonSyntaxError&) {
            }
        }
        return json_ ? &*json_ : nullptr;
    }

    const UserGateway& gateway_;
    const HttpReply& reply_;
    const SecretMask& mask_;
    bool withheld_ = false;  // a part of the gateway's text was left out
    bool parsed_ = false;
    std::optional<JsonValue> json_;
};

}  // namespace

GatewayVerdict JudgeGatewayReply(const UserGateway& gateway, const HttpReply& reply, const SecretMask& mask) {
    return Judge(gateway, reply, mask).verdict();
}
