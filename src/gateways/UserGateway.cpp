// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/UserGateway.h"

namespace {

// Works out which secrets a gateway's templates need and how its address is written. Names are
// gathered from the URL, headers, form, JSON body and login, in that order, and a repeated name is
// added once. The JSON body keeps its strings as plain text, so its templates are parsed anew on
// each call. The pointers handed out lead into the caller's tree, which must outlive them.
void collectJsonStrings(const JsonValue& value, QList<const JsonValue*>& out) {
    if (value.isString()) out.append(&value);
    for (const JsonValue& item : value.items) collectJsonStrings(item, out);
    for (const JsonMember& member : value.members) collectJsonStrings(member.value, out);
}

void addNames(QStringList& names, const GatewayTemplate& t) {
    for (const QString& name : t.secretNames())
        if (!names.contains(name)) names.append(name);
}

}  // namespace

bool IsUserGatewayNumber(const QString& number) {
    if (number.size() < kUserGatewayNumberMinDigits || number.size() > kUserGatewayNumberMaxDigits) return false;
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// With https, port 443 gives just the host while port 80 gives "host:80"; port 0 is left out too.
QString UserGateway::authority() const {
    return port != 0 && port != (https ? 443 : 80) ? QStringLiteral("%1:%2").arg(host).arg(port) : host;
}

QStringList UserGateway::secretNames() const {
    QStringList names;
    addNames(names, target);
    for (const TemplatePair& header : headers) addNames(names, header.second);
    if (form)
        for (const TemplatePair& field : *form) addNames(names, field.second);
    if (json)
        for (const auto& [value, t] : JsonBodyTemplates(*json)) addNames(names, t);
    if (basicAuth) {
        addNames(names, basicAuth->first);
        addNames(names, basicAuth->second);
    }
    return names;
}

QList<const JsonValue*> JsonStringLeaves(const JsonValue& json) {
    QList<const JsonValue*> strings;
    collectJsonStrings(json, strings);
    return strings;
}

// Parse throws on a bad placeholder, and secretNames lets that through.
QList<std::pair<const JsonValue*, GatewayTemplate>> JsonBodyTemplates(const JsonValue& json) {
    QList<std::pair<const JsonValue*, GatewayTemplate>> templates;
    for (const JsonValue* s : JsonStringLeaves(json)) templates.append({s, GatewayTemplate::Parse(s->text)});
    return templates;
}
