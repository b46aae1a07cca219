// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewayFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// "line:column reason" of a refused file, or "ok".
QString verdictOf(const QByteArray& bytes, const QString& folder = QDir::tempPath()) {
    // The folder is where a relative "ca_file" is looked up; the cases without that key don't
    // depend on it.
    const GatewayFileResult result = ParseGatewayFile(bytes, QStringLiteral("g.json"), folder);
    if (result.gateway) return QStringLiteral("ok");
    // The reason goes in last, so a percent sign inside it can't be taken for a placeholder.
    return QStringLiteral("%1:%2 %3").arg(result.problem.line).arg(result.problem.column).arg(result.problem.reason);
}

// A good file with one line changed: `key` replaced by `line`, or added when absent.
QByteArray withLine(const char* key, const char* line) {
    QList<QByteArray> lines = {
        R"({)",
        R"(  "id": 101,)",
        R"(  "name": "Мой шлюз",)",
        R"(  "url": "https://api.example.test/v1/send?key={secret:api_key}",)",
        R"(  "form": [["To", "+{number}"], ["Body", "{text}"]],)",
        R"(  "segments": "gsm")",
        R"(})",
    };
    bool replaced = false;
    for (QByteArray& l : lines)
        if (l.trimmed().startsWith(QByteArray("\"") + key + "\"")) {
            // Keeps the comma of the old line, or its absence on the last one, so that the file
            // stays valid JSON apart from what the new line itself breaks.
            l = QByteArray(line) + (l.endsWith(',') ? "," : "");
            replaced = true;
        }
    if (!replaced && *line) lines.insert(1, QByteArray(line) + ",");
    return lines.join('\n');
}

}  // namespace

TEST(GatewayFile, ReadsEveryKey) {
    // "form" is left out because it can't stand beside "json", and "ca_file" because it needs a
    // real file; both are tested further down. "$schema" is there to show that the reader accepts
    // it.
    const QByteArray file = R"({
  "$schema": "gateway.schema.json",
  "id": 101, "name": " Мой шлюз ", "description": "Для проверки", "method": "POST",
  "url": "https://api.example.test:8443/v1/send?key={secret:api_key}",
  "charset": "windows-1251",
  "headers": [["Accept", "application/json"], ["X-Token", "{secret:token}"]],
  "json": {"to": "+{number}", "text": "{text}", "n": [1, {"k": "{secret:token}"}]},
  "basic_auth": ["{secret:user}", "{secret:password}"],
  "success": {"status": [200, 201], "json": {"/status": "OK", "/code": 0}, "contains": "accepted"},
  "error": {"json": "/error/message"},
  "segments": "gsm", "min_interval_ms": 1500
})";
    const GatewayFileResult result = ParseGatewayFile(file, QStringLiteral("mine.json"), QDir::tempPath());
    // An ASSERT, since the next line dereferences the gateway, which a refused file does not have.
    ASSERT_TRUE(result.gateway) << result.problem.reason.toStdString();
    const UserGateway& g = *result.gateway;
    EXPECT_EQ(g.id, 101);
    // The file has spaces around the name; the reader trims them.
    EXPECT_EQ(g.name, QStringLiteral("Мой шлюз"));
    EXPECT_EQ(g.description, QStringLiteral("Для проверки"));
    EXPECT_EQ(g.fileName, QStringLiteral("mine.json"));
    EXPECT_EQ(g.method, GatewayMethod::Post);
    EXPECT_TRUE(g.https);
    EXPECT_EQ(g.host, QStringLiteral("api.example.test"));
    EXPECT_EQ(g.port, 8443);
    // The port is written out because the URL gives one that is not the default for https.
    EXPECT_EQ(g.authority(), QStringLiteral("api.example.test:8443"));
    EXPECT_EQ(g.charset, GatewayCharset::Windows1251);
    EXPECT_EQ(g.minIntervalMs, 1500);
    EXPECT_EQ(g.headers.size(), 2);
    EXPECT_FALSE(g.form);
    ASSERT_TRUE(g.json);
    ASSERT_TRUE(g.basicAuth);
    EXPECT_EQ(g.success.statuses, (QList<int>{200, 201}));
    ASSERT_EQ(g.success.json.size(), 2);
    // The conditions keep the order of the file: "/code" comes second, though sorting would put it
    // first.
    EXPECT_EQ(g.success.json.at(1).first, QStringLiteral("/code"));
    EXPECT_EQ(g.success.contains, QStringLiteral("accepted"));
    EXPECT_EQ(g.errorPointer, QStringLiteral("/error/message"));
    EXPECT_EQ(g.segments, SegmentCounting::Gsm);
    // Names are listed once each, in the order url, headers, body, basic_auth. "token" is used in
    // a header and again deep inside the JSON body, yet appears a single time.
    EXPECT_EQ(g.secretNames(), (QStringList{QStringLiteral("api_key"), QStringLiteral("token"), QStringLiteral("user"),
                                            QStringLiteral("password")}));
}

TEST(GatewayFile, TakesSensibleDefaults) {
    const GatewayFileResult get = ParseGatewayFile(
        R"({"id": 100, "name": "G", "url": "http://gw.test?to={number}&t={text}"})", QStringLiteral("g.json"), {});
    ASSERT_TRUE(get.gateway) << get.problem.reason.toStdString();
    EXPECT_EQ(get.gateway->method, GatewayMethod::Get);
    EXPECT_FALSE(get.gateway->https);
    // No port is written in the URL, so it follows from the scheme: 80 for plain http.
    EXPECT_EQ(get.gateway->effectivePort(), 80);
    // The URL has no path, and the request still needs one, so a slash is put before the question
    // mark. "1" takes the place of {number} and "2" that of {text}.
    EXPECT_EQ(get.gateway->target.Render({QStringLiteral("1"), QStringLiteral("2"), {}}), QStringLiteral("/?to=1&t=2"));
    EXPECT_EQ(get.gateway->charset, GatewayCharset::Utf8);
    // Empty means that the file set no status condition of its own.
    EXPECT_TRUE(get.gateway->success.statuses.isEmpty());
    EXPECT_FALSE(get.gateway->errorPointer);
    EXPECT_EQ(get.gateway->segments, SegmentCounting::Program);
    // A body makes it a POST.
    EXPECT_EQ(ParseGatewayFile(withLine("", ""), QStringLiteral("g.json"), {}).gateway->method, GatewayMethod::Post);
}

TEST(GatewayFile, ABrokenFileIsRefusedWithItsLineColumnAndReason) {
    const struct {
        const char* key;
        const char* line;
        const char* verdict;  // the start of it
    } cases[] = {
        {"", "", "ok"},
        {"id", R"(  "id": 99)", "2:9 «id» — целое число от 100 до 999"},
        {"id", R"(  "id": 101.5)", "2:9 «id» — целое число"},
        {"id", R"(  "id": "101")", "2:9 «id» — целое число"},
        {"name", R"(  "name": "  ")", "3:11 «name» не может быть пустым"},
        {"name", R"(  "nmae": "x")", "3:11 неизвестный ключ «nmae»"},
        {"url", R"(  "url": "ftp://x.test/{number}")", "4:10 «url» начинается с http:// или https://"},
        {"url", R"(  "url": "https://{secret:host}/x")", "4:10 имя узла и порт"},
        {"url", R"(  "url": "https://u:p@x.test/")", "4:10 имя и пароль в «url» не пишутся"},
        {"url", R"(  "url": "https://x.test:0/")", "4:10 порт в «url»"},
        {"url", R"(  "url": "https://x.test/a b")", "4:10 символ « » в «url»"},
        {"url", R"(  "url": "https://x.test/путь")", "4:10 символ «п» в «url»"},
        {"url", R"(  "url": "https://x.test/#frag")", "4:10 символ «#» в «url»"},
        {"url", R"(  "url": "https://x.test/{phone}")", "4:10 неизвестная подстановка «{phone}»"},
        {"form", R"(  "form": [["To", "{number}"], ["Body"]])", "5:32 элемент «form» — пара"},
        {"form", R"(  "form": {"To": "{number}"})", "5:11 «form» — список пар"},
        {"form", R"(  "form": [["To", "{number}"], ["Body", "{text"]])", "5:41 «{» без «}»"},
        {"form", R"(  "form": [["To", "{number}"], ["Body", 5]])", "5:41 здесь ожидалась строка"},
        {"", R"(  "json": {"x": "{text}"})", "2:11 задайте «form» или «json», не оба"},
        {"", R"(  "method": "GET")", "2:13 тело запроса («form» или «json») бывает только у \"POST\""},
        {"", R"(  "method": "PUT")", "2:13 «method» — \"GET\" или \"POST\""},
        {"", R"(  "charset": "koi8-r")", "2:14 «charset» — \"utf-8\" или \"windows-1251\""},
        {"", R"(  "headers": [["Bad Name", "x"]])", "2:16 «Bad Name» не годится в имя заголовка"},
        {"", R"(  "headers": [["content-length", "5"]])", "2:16 заголовок «content-length» программа пишет сама"},
        {"name", R"(  "name": "a\u001b]0;title\u0007")", "3:11 в «name» не может быть управляющих символов"},
        {"name", R"(  "name": "evil\u202Egpj.exe")", "3:11 в «name» не может быть управляющих символов"},
        {"name", R"(  "name": "a\u2066b")", "3:11 в «name» не может быть управляющих символов"},
        {"name", R"(  "name": "a\u009Bb")", "3:11 в «name» не может быть управляющих символов"},
        {"", R"(  "headers": [["X-A", "a\r\nX-B: b"]])",
         "2:23 в значении заголовка не может быть управляющих символов"},
        {"", R"(  "headers": [["X-A", "a\tb"]])", "2:23 в значении заголовка не может быть управляющих символов"},
        {"", R"(  "headers": [["X-A", "a\u001b[2Jb"]])",
         "2:23 в значении заголовка не может быть управляющих символов"},
        {"", R"(  "basic_auth": ["a:b", "c"])", "2:18 в имени для Basic-авторизации не может быть «:»"},
        {"", R"(  "basic_auth": ["a"])", "2:17 «basic_auth» — пара"},
        {"", R"(  "success": {"status": "200"})", "2:25 «status» — \"2xx\" или список кодов"},
        {"", R"(  "success": {"status": [99]})", "2:26 код ответа — число от 100 до 599"},
        {"", R"(  "success": {"json": {"status": "OK"}})", "2:34 «status» — не указатель JSON"},
        {"", R"(  "success": {"contains": ""})", "2:27 «contains» не может быть пустым"},
        {"", R"(  "success": {"body": "OK"})", "2:23 в «success» нет ключа «body»"},
        {"", R"(  "error": {"json": "error"})", "2:21 «error» — не указатель JSON"},
        {"segments", R"(  "segments": "ucs2")", "6:15 «segments» может быть только \"gsm\""},
        {"", R"(  "ca_file": "no-such-file.pem")", "2:14 не удаётся прочитать"},
        {"form", R"(  "form": [["To", "{number}"]])", "1:1 шлюз нигде не передаёт текст {text}"},
        {"", R"(  "min_interval_ms": 0)", "ok"},
        {"", R"(  "min_interval_ms": 600000)", "ok"},
        {"", R"(  "min_interval_ms": -1)", "2:22 «min_interval_ms» — целое число от 0 до 600000"},
        {"", R"(  "min_interval_ms": 600001)", "2:22 «min_interval_ms» — целое число от 0 до 600000"},
        {"", R"(  "min_interval_ms": 1.5)", "2:22 «min_interval_ms» — целое число от 0 до 600000"},
        {"", R"(  "min_interval_ms": "100")", "2:22 «min_interval_ms» — целое число от 0 до 600000"},
    };
    for (const auto& c : cases) {
        const QByteArray file = withLine(c.key, c.line);
        // Comparing the start lets a row leave out the tail of a long reason. It is still strict
        // for "ok", because a refusal begins with a line number. The row's own line is printed on
        // failure, as the loop gives no other hint of which case it was.
        EXPECT_TRUE(verdictOf(file).startsWith(QString::fromUtf8(c.verdict)))
            << c.line << "\n-> " << verdictOf(file).toStdString();
    }
}

TEST(GatewayFile, RefusesWhatIsNotJsonInUtf8) {
    EXPECT_EQ(verdictOf("{\"id\": 101,\n \"name\": \"\xff\"}"), QStringLiteral("2:11 файл не в кодировке UTF-8"));
    EXPECT_TRUE(verdictOf("{\"id\": 101,\n\n \"name\": }").startsWith(QStringLiteral("3:10 ожидалось значение")));
    // Valid JSON, but the top level has to be an object.
    EXPECT_TRUE(verdictOf("[]").startsWith(QStringLiteral("1:1 файл шлюза — это объект")));
    EXPECT_EQ(verdictOf("\xEF\xBB\xBF" + withLine("", "")), QStringLiteral("ok"));  // a byte order mark is fine
}

TEST(GatewayFile, ReadsTheTrustedCertificatesOfCaFileBesideTheFile) {
    QTemporaryDir dir;
    QFile pem(dir.filePath(QStringLiteral("ca.pem")));
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    // The folder is a string macro set by the build; it joins the file name into one literal, as
    // QStringLiteral requires.
    QFile fixture(QStringLiteral(ZELVANO_TEST_TLS_DIR "/test-ca.pem"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    pem.write(fixture.readAll());
    // QFile buffers what is written, so without closing it first the reader might find a file that
    // is still empty.
    pem.close();
    QFile notPem(dir.filePath(QStringLiteral("empty.pem")));
    ASSERT_TRUE(notPem.open(QIODevice::WriteOnly));
    // Despite its name the file has content; what it lacks is a certificate. This tests a file
    // that can be read but gives nothing to trust, unlike the absent one in the table above.
    notPem.write("nothing here");
    notPem.close();

    const GatewayFileResult read =
        ParseGatewayFile(withLine("", R"(  "ca_file": "ca.pem")"), QStringLiteral("g.json"), dir.path());
    ASSERT_TRUE(read.gateway) << read.problem.reason.toStdString();
    EXPECT_EQ(read.gateway->caCertificates.size(), 1);
    // The relative name was resolved against the folder passed in, not the working directory, and
    // the full path is kept.
    EXPECT_EQ(read.gateway->caFile, dir.filePath(QStringLiteral("ca.pem")));
    // Checked with contains, because the verdict begins with the position.
    EXPECT_TRUE(verdictOf(withLine("", R"(  "ca_file": "empty.pem")"), dir.path())
                    .contains(QStringLiteral("нет сертификатов")));
}

TEST(GatewayFile, TheShippedExamplesAndTheSchemaAgreeWithTheReader) {
    const QDir examples(QStringLiteral(ZELVANO_GATEWAY_EXAMPLES));
    const QStringList files = examples.entryList({QStringLiteral("*.json")}, QDir::Files);
    // QDir sorts by name by default, so the order is stable. Naming the files also guards the loop
    // below, which would pass without checking anything if the folder were empty or wrong. A new
    // example has to be added here.
    EXPECT_EQ(files, (QStringList{QStringLiteral("sms-ru.json"), QStringLiteral("telnyx.json"),
                                  QStringLiteral("twilio.json")}));
    for (const QString& name : files) {
        // Reads from disk by path, unlike the tests above that hand bytes to ParseGatewayFile.
        // EXPECT lets the loop go on, so one run shows all the examples that fail.
        const GatewayFileResult read = ReadGatewayFile(examples.filePath(name));
        EXPECT_TRUE(read.gateway) << name.toStdString() << ": " << read.problem.reason.toStdString();
    }
    QFile schemaFile(QStringLiteral(ZELVANO_GATEWAY_SCHEMA));
    ASSERT_TRUE(schemaFile.open(QIODevice::ReadOnly));
    const JsonValue schema = ParseJson(QString::fromUtf8(schemaFile.readAll()));
    QStringList documented;
    for (const JsonMember& m : schema.member(QStringLiteral("properties"))->members) documented.append(m.name);
    // Lists are compared, so the order matters as well as the names: a key added to the reader
    // must appear in the schema's "properties" at the same place.
    EXPECT_EQ(documented, GatewayFileKeys());
}
