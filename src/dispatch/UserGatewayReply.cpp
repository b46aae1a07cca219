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

QString valueText(const JsonValue& value) { return value.isString() ? value.text : WriteJson(value); }

class Judge {
public:
    Judge(const UserGateway& gateway, const HttpReply& reply) : gateway_(gateway), reply_(reply) {}

    GatewayVerdict verdict() {
        const QString failed = failedRule();
        if (failed.isEmpty()) return {true, {}};
        QString reason = failed;
        if (gateway_.errorPointer)
            if (const JsonValue* said = json() ? ResolveJsonPointer(*json_, *gateway_.errorPointer) : nullptr)
                if (said->type != JsonValue::Type::Null && !valueText(*said).isEmpty()) reason = valueText(*said);
        return {false, QStringLiteral("Шлюз «%1» не принял сообщение: %2 (%3)")
                           .arg(gateway_.name, shown(reason), shown(reply_.statusLine))};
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
            if (!JsonEquals(*found, expected))
                return QStringLiteral("в ответе %1 = %2 вместо %3")
                    .arg(pointer, WriteJson(*found), WriteJson(expected));
        }
        if (!rule.contains.isEmpty() && !DecodeInCharset(reply_.body, gateway_.charset).contains(rule.contains))
            return QStringLiteral("в ответе нет текста «%1»").arg(rule.contains);
        return {};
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
    bool parsed_ = false;
    std::optional<JsonValue> json_;
};

}  // namespace

GatewayVerdict JudgeGatewayReply(const UserGateway& gateway, const HttpReply& reply) {
    return Judge(gateway, reply).verdict();
}
