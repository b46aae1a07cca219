// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewayFile.h"

#include "gateways/CertificateFile.h"
#include "platform/EscapeControls.h"
#include "platform/ReadSmallFile.h"
#include "platform/Utf8Sequence.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Turns the bytes of one JSON gateway file into a checked UserGateway, or into a problem with line
// and column. ReadGatewayFile loads the bytes and hands them to ParseGatewayFile, which tests the
// encoding, parses the JSON, notes the claimed id and runs a Checker over the parsed tree. The
// Checker fills the gateway key by key and throws at the first broken rule, with the offset of the
// value at fault. ParseGatewayFile catches that and converts the offset into a position, so a
// result holds either a whole gateway or a reason.
const QString kHttp = QStringLiteral("http://");
const QString kHttps = QStringLiteral("https://");

// Characters a URL may hold as written in the file, besides letters and digits:
// RFC 3986's unreserved and reserved ones without "#", "[" and "]", and "%" for
// what the user encoded.
bool isUrlChar(QChar c) {
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
        (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return true;
    // The range test comes before the cast, since narrowing would alias other characters: U+012F
    // would be cut to 0x2F and pass as "/".
    return c.unicode() < 0x80 && QByteArrayView("-._~:/?@!$&'()*+,;=%").contains(static_cast<char>(c.unicode()));
}

// A header name is an HTTP token.
bool isHeaderName(const QString& name) {
    if (name.isEmpty()) return false;
    for (const QChar c : name) {
        const bool alnum = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!alnum &&
            !(c.unicode() < 0x80 && QByteArrayView("!#$%&'*+-.^_`|~").contains(static_cast<char>(c.unicode()))))
            return false;
    }
    return true;
}

// Where a byte sequence stops being UTF-8, or -1.
qsizetype firstInvalidUtf8(const QByteArray& bytes) {
    // Steps by whole sequences, so i stands on the first byte of a character each time round. A
    // length of 0 from Utf8SequenceAt means no valid sequence starts here, and that index is the
    // answer.
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int length = static_cast<unsigned char>(bytes.at(i)) < 0x80 ? 1 : Utf8SequenceAt(bytes, i, cp);
        if (length == 0) return i;
        i += length;
    }
    return -1;
}

// Checks the parsed file and fills the gateway; the first broken rule is a
// JsonSyntaxError at the value that breaks it.
class Checker {
public:
    Checker(const JsonValue& root, QString folder) : root_(root), folder_(std::move(folder)) {}

    // The order of the steps matters. "form" and "json" are read before method(), whose default
    // and checks depend on there being a body; headers() runs before basicAuth(), which searches
    // g.headers; requirePlaceholders() comes last because it looks through the target, headers and
    // body already filled in.
    UserGateway gateway() {
        if (root_.type != JsonValue::Type::Object) fail(root_, QStringLiteral("файл шлюза — это объект JSON { … }"));
        for (const JsonMember& m : root_.members)
            if (!GatewayFileKeys().contains(m.name))
                fail(m.value, QStringLiteral("неизвестный ключ «%1»; допустимы: %2")
                                  .arg(m.name, GatewayFileKeys().join(QStringLiteral(", "))));

        UserGateway g;
        g.id = id();
        g.name = name();
        if (const JsonValue* v = root_.member(QStringLiteral("description"))) g.description = string(*v);
        g.charset = charset();
        url(g);
        headers(g);
        if (const JsonValue* v = root_.member(QStringLiteral("form"))) g.form = pairs(*v, QStringLiteral("form"));
        if (const JsonValue* v = root_.member(QStringLiteral("json"))) {
            // Checked before it is stored, so that a broken template is reported at its own string
            // and not later, when requirePlaceholders() builds the templates of the body.
            jsonBody(*v);
            g.json = *v;
        }
        if (g.form && g.json)
            fail(*root_.member(QStringLiteral("json")), QStringLiteral("задайте «form» или «json», не оба"));
        // What counts is whether the optionals are set, not what they hold: an empty "form" list
        // is still a body and makes the default method POST.
        g.method = method(g.form || g.json);
        basicAuth(g);
        success(g);
        error(g);
        segments(g);
        caFile(g);
        minInterval(g);
        requirePlaceholders(g);
        return g;
    }

private:
    // Being noreturn, it lets functions such as charset() and templateAt() end in a call to it
    // without returning a value.
    [[noreturn]] static void fail(const JsonValue& at, const QString& reason) {
        throw JsonSyntaxError(at.offset, reason);
    }

    const JsonValue& required(const QString& key) const {
        const JsonValue* v = root_.member(key);
        if (!v) fail(root_, QStringLiteral("нет обязательного ключа «%1»").arg(key));
        return *v;
    }

    static QString string(const JsonValue& v) {
        if (!v.isString()) fail(v, QStringLiteral("здесь ожидалась строка в кавычках"));
        return v.text;
    }

    // The template in a string value; a broken one is shown at that value.
    static GatewayTemplate templateAt(const JsonValue& at, const QString& text) {
        // GatewayTemplate::Parse knows nothing of the file, so its error is thrown again with the
        // offset of the JSON value. The position shown is therefore that of the whole value, not
        // of the spot inside it.
        try {
            return GatewayTemplate::Parse(text);
        } catch (const ZelvanoError& e) {
            fail(at, e.message());
        }
    }
    static GatewayTemplate parsedTemplate(const JsonValue& v) { return templateAt(v, string(v)); }

    int id() const {
        const JsonValue& v = required(QStringLiteral("id"));
        bool ok = false;
        // The number is converted from its text as written, so "1e3" or "5.0" is refused although
        // JSON allows it. For a value of another type ok stays false and the same message follows.
        const int id = v.type == JsonValue::Type::Number ? v.text.toInt(&ok) : 0;
        if (!ok || !IsUserGatewayId(id))
            fail(v, QStringLiteral("«id» — целое число от %1 до %2").arg(kFirstUserGatewayId).arg(kLastUserGatewayId));
        return id;
    }

    QString name() const {
        const JsonValue& v = required(QStringLiteral("name"));
        // Trimmed before the test, so a name made of blanks alone counts as empty; the gateway
        // keeps the trimmed form.
        const QString name = string(v).trimmed();
        if (name.isEmpty()) fail(v, QStringLiteral("«name» не может быть пустым"));
        // The name is shown on terminals and in one-line lists, where such a character
        // would act rather than show.
        if (std::any_of(name.begin(), name.end(), IsControlOrBidi))
            fail(v, QStringLiteral("в «name» не может быть управляющих символов и символов смены направления текста "
                                   "(U+202A–U+202E, U+2066–U+2069)"));
        return name;
    }

    GatewayCharset charset() const {
        const JsonValue* v = root_.member(QStringLiteral("charset"));
        if (!v) return GatewayCharset::Utf8;
        // Letter case is ignored here, so "UTF-8" is accepted too, while "method" and "segments"
        // must match exactly.
        const QString value = string(*v).toLower();
        if (value == QLatin1String("utf-8")) return GatewayCharset::Utf8;
        if (value == QLatin1String("windows-1251")) return GatewayCharset::Windows1251;
        fail(*v, QStringLiteral("«charset» — \"utf-8\" или \"windows-1251\""));
    }

    GatewayMethod method(bool hasBody) const {
        const JsonValue* v = root_.member(QStringLiteral("method"));
        if (!v) return hasBody ? GatewayMethod::Post : GatewayMethod::Get;
        const QString value = string(*v);
        // Returns before the body is looked at: a POST with neither "form" nor "json" is accepted,
        // and only a GET with a body is refused.
        if (value == QLatin1String("POST")) return GatewayMethod::Post;
        if (value != QLatin1String("GET")) fail(*v, QStringLiteral("«method» — \"GET\" или \"POST\""));
        if (hasBody) fail(*v, QStringLiteral("тело запроса («form» или «json») бывает только у \"POST\""));
        return GatewayMethod::Get;
    }

    // The scheme, host and port are written out; placeholders go into the path and
    // the query only, so that the program always knows where a request goes.
    void url(UserGateway& g) const {
        const JsonValue& v = required(QStringLiteral("url"));
        const QString url = string(v);
        QString rest;
        if (url.startsWith(kHttps)) {
            g.https = true;
            rest = url.mid(kHttps.size());
        } else if (url.startsWith(kHttp)) {
            rest = url.mid(kHttp.size());
        } else {
            fail(v, QStringLiteral("«url» начинается с http:// или https://"));
        }
        // The authority ends at the first "/" or "?". From "host:8443/send?to={number}" after the
        // scheme, authority becomes "host:8443" and path "/send?to={number}".
        qsizetype end = 0;
        while (end < rest.size() && rest.at(end) != QLatin1Char('/') && rest.at(end) != QLatin1Char('?')) ++end;
        const QString authority = rest.left(end);
        QString path = rest.mid(end);
        if (authority.contains(QLatin1Char('{')) || authority.contains(QLatin1Char('}')))
            fail(v, QStringLiteral("имя узла и порт в «url» пишутся как есть, без подстановок"));
        if (authority.contains(QLatin1Char('@')))
            fail(v, QStringLiteral("имя и пароль в «url» не пишутся: для них есть «basic_auth»"));
        // The first colon splits host from port. A bracketed IPv6 address is therefore refused:
        // "[::1]" leaves "[" as the host, which the character check below rejects.
        const qsizetype colon = authority.indexOf(QLatin1Char(':'));
        g.host = colon < 0 ? authority : authority.left(colon);
        if (g.host.isEmpty()) fail(v, QStringLiteral("в «url» нет имени узла"));
        for (const QChar c : g.host)
            if (!isUrlChar(c) || c == QLatin1Char('%') || c == QLatin1Char('['))
                fail(v, QStringLiteral("в имени узла «%1» недопустимый символ «%2»").arg(g.host, c));
        if (colon >= 0) {
            bool ok = false;
            // A colon with nothing after it fails as well, since an empty string does not convert.
            // The bounds also make the narrowing to 16 bits lossless: 65535 fits, 65536 is
            // refused.
            const uint port = authority.mid(colon + 1).toUInt(&ok);
            if (!ok || port == 0 || port > 65535) fail(v, QStringLiteral("порт в «url» — число от 1 до 65535"));
            g.port = static_cast<std::uint16_t>(port);
        }
        // A request target must start with "/": "host?x=1" gives "/?x=1" and a bare "host" gives
        // "/".
        if (path.startsWith(QLatin1Char('?')) || path.isEmpty()) path.prepend(QLatin1Char('/'));
        g.target = templateAt(v, path);
        // Runs on the parsed pieces because the braces of a placeholder are not URL characters
        // themselves. Only the literal text is held to the rule, which also keeps out "#", and
        // with it a fragment.
        for (const TemplatePiece& piece : g.target.pieces()) {
            if (piece.kind != TemplatePiece::Kind::Literal) continue;
            for (const QChar c : piece.text)
                if (!isUrlChar(c))
                    fail(v, QStringLiteral("символ «%1» в «url» пишите закодированным, как %XX в UTF-8").arg(c));
        }
    }

    // Returns a list rather than a map, so the order of the file and repeated names are kept. Only
    // the value is parsed as a template; the name is taken as it stands.
    QList<TemplatePair> pairs(const JsonValue& v, const QString& key) const {
        if (v.type != JsonValue::Type::Array)
            fail(v, QStringLiteral("«%1» — список пар [\"имя\", \"значение\"]").arg(key));
        QList<TemplatePair> result;
        for (const JsonValue& item : v.items) {
            if (item.type != JsonValue::Type::Array || item.items.size() != 2)
                fail(item, QStringLiteral("элемент «%1» — пара [\"имя\", \"значение\"]").arg(key));
            result.append({string(item.items[0]), parsedTemplate(item.items[1])});
        }
        return result;
    }

    void headers(UserGateway& g) const {
        const JsonValue* v = root_.member(QStringLiteral("headers"));
        if (!v) return;
        // pairs() has to come first: it establishes that each item is an array of two strings,
        // which the indexing in the loop below relies on.
        g.headers = pairs(*v, QStringLiteral("headers"));
        for (size_t i = 0; i < v->items.size(); ++i) {
            const JsonValue& name = v->items[i].items[0];
            const JsonValue& value = v->items[i].items[1];
            if (!isHeaderName(name.text)) fail(name, QStringLiteral("«%1» не годится в имя заголовка").arg(name.text));
            // Header names ignore letter case in HTTP, so "host" is refused like "Host". A second
            // copy of one of these could contradict the one the program writes about the target,
            // the length or the connection.
            for (const char* own : {"Host", "Content-Length", "Transfer-Encoding", "Connection"})
                if (name.text.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
                    fail(name, QStringLiteral("заголовок «%1» программа пишет сама").arg(name.text));
            // A line break would end the header and let the rest of the value be read as another
            // header line.
            if (std::any_of(value.text.begin(), value.text.end(), IsControlCharacter))
                fail(value, QStringLiteral("в значении заголовка не может быть управляющих символов (перевода строки, "
                                           "табуляции, ESC и других)"));
        }
    }

    static void jsonBody(const JsonValue& v) {
        // The templates are thrown away; parsing is done for its error alone, which then points at
        // the very string inside the body.
        for (const JsonValue* s : JsonStringLeaves(v)) parsedTemplate(*s);
    }

    void basicAuth(UserGateway& g) const {
        const JsonValue* v = root_.member(QStringLiteral("basic_auth"));
        if (!v) return;
        if (v->type != JsonValue::Type::Array || v->items.size() != 2)
            fail(*v, QStringLiteral("«basic_auth» — пара [\"имя\", \"пароль\"]"));
        // Basic authorization joins name and password with ":" and the receiver splits at the
        // first one, so a colon in the name would move its tail into the password. Only literal
        // pieces can be tested, as the value of a placeholder is not known yet.
        const GatewayTemplate user = parsedTemplate(v->items[0]);
        for (const TemplatePiece& piece : user.pieces())
            if (piece.kind == TemplatePiece::Kind::Literal && piece.text.contains(QLatin1Char(':')))
                fail(v->items[0], QStringLiteral("в имени для Basic-авторизации не может быть «:»"));
        g.basicAuth = {{user, parsedTemplate(v->items[1])}};
        // Both would supply the same header. The search works only because headers() has already
        // filled g.headers.
        for (const TemplatePair& header : g.headers)
            if (header.first.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0)
                fail(*v, QStringLiteral("«basic_auth» и заголовок Authorization вместе не задаются"));
    }

    void success(UserGateway& g) const {
        const JsonValue* v = root_.member(QStringLiteral("success"));
        if (!v) return;
        object(*v, QStringLiteral("success"),
               {QStringLiteral("status"), QStringLiteral("json"), QStringLiteral("contains")});
        if (const JsonValue* status = v->member(QStringLiteral("status"))) {
            // "2xx" adds nothing to the list, so statuses stays empty just as when the key is
            // absent; only an explicit array fills it. An empty array is refused, since it would
            // look the same as "2xx".
            if (!(status->isString() && status->text == QLatin1String("2xx"))) {
                if (status->type != JsonValue::Type::Array || status->items.empty())
                    fail(*status, QStringLiteral("«status» — \"2xx\" или список кодов, например [200, 201]"));
                for (const JsonValue& code : status->items) {
                    bool ok = false;
                    const int number = code.type == JsonValue::Type::Number ? code.text.toInt(&ok) : 0;
                    if (!ok || number < 100 || number > 599)
                        fail(code, QStringLiteral("код ответа — число от 100 до 599"));
                    g.success.statuses.append(number);
                }
            }
        }
        if (const JsonValue* json = v->member(QStringLiteral("json"))) {
            if (json->type != JsonValue::Type::Object)
                fail(*json, QStringLiteral("«json» в «success» — объект {\"/указатель\": ожидаемое значение}"));
            // Each member name is a JSON pointer into the reply and its value is what is expected
            // there. The value is stored as parsed and may be of any JSON type.
            for (const JsonMember& m : json->members) {
                if (!IsJsonPointer(m.name))
                    fail(m.value,
                         QStringLiteral("«%1» — не указатель JSON (RFC 6901): он начинается с «/»").arg(m.name));
                g.success.json.append({m.name, m.value});
            }
        }
        if (const JsonValue* contains = v->member(QStringLiteral("contains"))) {
            g.success.contains = string(*contains);
            // Every text contains the empty string, so such a condition would test nothing.
            if (g.success.contains.isEmpty()) fail(*contains, QStringLiteral("«contains» не может быть пустым"));
        }
    }

    void error(UserGateway& g) const {
        const JsonValue* v = root_.member(QStringLiteral("error"));
        if (!v) return;
        object(*v, QStringLiteral("error"), {QStringLiteral("json")});
        if (const JsonValue* json = v->member(QStringLiteral("json"))) {
            const QString pointer = string(*json);
            if (!IsJsonPointer(pointer))
                fail(*json, QStringLiteral("«%1» — не указатель JSON (RFC 6901): он начинается с «/»").arg(pointer));
            g.errorPointer = pointer;
        }
    }

    void segments(UserGateway& g) const {
        const JsonValue* v = root_.member(QStringLiteral("segments"));
        if (!v) return;
        // string() runs first, so a value of the wrong type gets the message about a quoted string
        // and not the one about "gsm".
        if (string(*v) != QLatin1String("gsm")) fail(*v, QStringLiteral("«segments» может быть только \"gsm\""));
        g.segments = SegmentCounting::Gsm;
    }

    void caFile(UserGateway& g) const {
        const JsonValue* v = root_.member(QStringLiteral("ca_file"));
        if (!v) return;
        const QString path = string(*v);
        if (path.isEmpty()) fail(*v, QStringLiteral("«ca_file» не может быть пустым"));
        // absoluteFilePath() leaves an absolute path as it is and puts a relative one under the
        // gateway file's folder, so the result does not depend on the working directory.
        g.caFile = QDir(folder_).absoluteFilePath(path);
        // The certificates are read while the gateway file is checked, so one that cannot be used
        // refuses the gateway here, at the "ca_file" value, and not at the first request.
        try {
            g.caCertificates = ReadCertificateFile(g.caFile);
        } catch (const ZelvanoError& e) {
            fail(*v, e.message());
        }
    }

    void minInterval(UserGateway& g) const {
        const JsonValue* v = root_.member(QStringLiteral("min_interval_ms"));
        if (!v) return;
        bool ok = false;
        // As with "id", a number with a fraction or an exponent does not convert. Zero is allowed.
        const int ms = v->type == JsonValue::Type::Number ? v->text.toInt(&ok) : 0;
        if (!ok || ms < 0 || ms > kMaxGatewayIntervalMs)
            fail(*v, QStringLiteral("«min_interval_ms» — целое число от 0 до %1").arg(kMaxGatewayIntervalMs));
        g.minIntervalMs = ms;
    }

    // A gateway that never sends the number or the text cannot deliver a message.
    void requirePlaceholders(const UserGateway& g) const {
        // Each placeholder is looked for on its own, in the target, header values, form values and
        // strings of the JSON body, and one place is enough: {number} in the URL with {text} in
        // the form passes. "basic_auth" is not searched, so a placeholder there does not count.
        for (const auto kind : {TemplatePiece::Kind::Number, TemplatePiece::Kind::Text}) {
            bool used = g.target.uses(kind);
            for (const TemplatePair& p : g.headers) used = used || p.second.uses(kind);
            if (g.form)
                for (const TemplatePair& p : *g.form) used = used || p.second.uses(kind);
            if (g.json)
                for (const auto& [value, t] : JsonBodyTemplates(*g.json)) used = used || t.uses(kind);
            if (!used)
                fail(root_, QStringLiteral("шлюз нигде не передаёт %1")
                                .arg(kind == TemplatePiece::Kind::Number ? QStringLiteral("номер {number}")
                                                                         : QStringLiteral("текст {text}")));
        }
    }

    // The counterpart of the top-level key check for nested objects: a misspelt key is reported
    // with the allowed ones instead of being silently ignored.
    static void object(const JsonValue& v, const QString& key, const QStringList& allowed) {
        if (v.type != JsonValue::Type::Object) fail(v, QStringLiteral("«%1» — объект { … }").arg(key));
        for (const JsonMember& m : v.members)
            if (!allowed.contains(m.name))
                fail(m.value, QStringLiteral("в «%1» нет ключа «%2»; допустимы: %3")
                                  .arg(key, m.name, allowed.join(QStringLiteral(", "))));
    }

    // A reference, not a copy: the parsed tree must outlive the Checker. ParseGatewayFile keeps it
    // in a local variable for that time.
    const JsonValue& root_;
    QString folder_;
};

// The id a file names at its top level, whatever else is wrong with it.
int claimedId(const JsonValue& root) {
    // Applies the same tests as Checker::id() but never calls fail(), so a missing or unusable id
    // gives 0 and leaves the reporting to the Checker.
    const JsonValue* id = root.member(QStringLiteral("id"));
    bool ok = false;
    const int value = id && id->type == JsonValue::Type::Number ? id->text.toInt(&ok) : 0;
    return ok && IsUserGatewayId(value) ? value : 0;
}

}  // namespace

// One list serves both the check for unknown keys and the text that names the allowed ones, so a
// new key must be added here before the Checker will let it through. "$schema" is accepted, but
// its value is not read.
const QStringList& GatewayFileKeys() {
    static const QStringList keys = {
        QStringLiteral("$schema"),        QStringLiteral("id"),         QStringLiteral("name"),
        QStringLiteral("description"),    QStringLiteral("method"),     QStringLiteral("url"),
        QStringLiteral("charset"),        QStringLiteral("headers"),    QStringLiteral("form"),
        QStringLiteral("json"),           QStringLiteral("basic_auth"), QStringLiteral("success"),
        QStringLiteral("error"),          QStringLiteral("segments"),   QStringLiteral("ca_file"),
        QStringLiteral("min_interval_ms")};
    return keys;
}

GatewayFileResult ParseGatewayFile(const QByteArray& bytes, const QString& fileName, const QString& folder) {
    GatewayFileResult result;
    QByteArray content = bytes;
    // Dropped before anything is counted, so positions start at the first character after the
    // mark.
    if (content.startsWith("\xEF\xBB\xBF")) content.remove(0, 3);
    // Must come before the decoding: QString::fromUtf8 would replace bad bytes with U+FFFD instead
    // of failing, and the damage would pass into names or texts.
    if (const qsizetype bad = firstInvalidUtf8(content); bad >= 0) {
        // All bytes before the bad one are valid, so they decode cleanly and the end of that text
        // is the place to report, counted in decoded text and not in bytes.
        const QString before = QString::fromUtf8(content.left(bad));
        const TextPosition at = PositionInText(before, before.size());
        result.problem = {at.line, at.column, QStringLiteral("файл не в кодировке UTF-8")};
        return result;
    }
    const QString text = QString::fromUtf8(content);
    try {
        const JsonValue root = ParseJson(text);
        // Set before the Checker runs, so that the id survives in the result when a later rule
        // throws. If ParseJson itself throws, it stays 0.
        result.claimedId = claimedId(root);
        UserGateway gateway = Checker(root, folder).gateway();
        gateway.fileName = fileName;
        // Moved in only after every check has passed, so a failure leaves the optional empty and
        // no half-filled gateway gets out.
        result.gateway = std::move(gateway);
    } catch (const JsonSyntaxError& e) {
        // The offsets come from parsing this same text, so they must be resolved against it and
        // not against the raw bytes.
        const TextPosition at = PositionInText(text, e.offset());
        result.problem = {at.line, at.column, e.message()};
    }
    return result;
}

GatewayFileResult ReadGatewayFile(const QString& path) {
    const QFileInfo info(path);
    QByteArray bytes;
    try {
        bytes = ReadSmallFile(path, kGatewayFileMaxBytes);
    } catch (const ZelvanoError& e) {
        GatewayFileResult result;
        // Only the reason is set: line and column stay 0, which marks a problem with the file as a
        // whole, and claimedId stays 0 because nothing was parsed.
        result.problem.reason = e.message();
        return result;
    }
    // absolutePath() is the folder without the file name, the base that a relative "ca_file"
    // needs.
    return ParseGatewayFile(bytes, info.fileName(), info.absolutePath());
}
