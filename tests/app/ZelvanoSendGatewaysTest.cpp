// SPDX-License-Identifier: GPL-3.0-or-later
// zelvano-send with the user's own gateways, as whole processes: the gateways folder
// of a temporary XDG_CONFIG_HOME, the HTTPS fake as the proxy that every request
// tunnels through (so the gateway's host name is never looked up), and no keyring
// service unless a test starts one.

#include "support/FakeGateway.h"
#include "support/PrivateKeyring.h"
#include "support/RunProgram.h"
#include "support/SecretEcho.h"
#include "support/TempHives.h"

#include "platform/Cp1251.h"
#include "platform/keyring/QtKeychainKeyring.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The gateway most tests send through. It needs the secret named token for its header, puts the
// number and text into a JSON body, and tells where in a refusal's JSON the reason stands.
const QByteArray kGateway = R"({"id": 130, "name": "Мой шлюз", "url": "https://gateway.test/v1/send",
  "headers": [["Authorization", "Bearer {secret:token}"]],
  "json": {"to": "+{number}", "text": "{text}"}, "error": {"json": "/message"}})";
const QByteArray kSent = "Сообщение отправлено успешно!\n";

// Builds a whole reply from the status code with its phrase and a body. The length is that of a
// QByteArray and so counts bytes: a Cyrillic letter of the body counts as two.
FakeGateway::Reply json(const QByteArray& status, const QByteArray& body) {
    return {"HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body};
}

// Prepares the surroundings for whole runs of the program: its settings, its gateways folder, the
// proxy and the environment. A test changes files or variables first and then calls send(), which
// hands the environment to the new process as it is at that moment.
class ZelvanoSendGateways : public testing::Test {
protected:
    ZelvanoSendGateways() {
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // The bus address is a socket path inside the empty temporary folder, so there is nothing
        // to connect to. This keeps the desktop's real keyring out of the tests.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=%1/no-bus").arg(config.path()));
        // A constructor cannot use ASSERT_TRUE, which returns a value-less result from the
        // function it stands in, so a failure is recorded and the test goes on.
        EXPECT_TRUE(QDir().mkpath(folder()));
        putGateway(QStringLiteral("mine.json"), kGateway);
    }

    QString folder() const { return config.path() + QStringLiteral("/zelvano/gateways"); }
    // Opening for writing empties an existing file, so a test can replace mine.json with a broken
    // one under the same name.
    void putGateway(const QString& name, const QByteArray& content) const {
        QFile file(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and its buffer written out, when the function returns. A program
        // started afterwards reads it complete.
        file.write(content);
    }
    // The variable name ends in the secret's name in capitals, TOKEN for {secret:token}. It
    // reaches programs started after this call.
    void setSecret(const QString& value) { environment.insert(QStringLiteral("ZELVANO_SECRET_TOKEN"), value); }
    // The address book entry "Ханс" of the gateway, with the sent log on.
    void storeEntryOfTheGateway() const {
        Registry settings;
        ASSERT_TRUE(settings.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
        // The log is expected under this folder, in Data/Sent.log.
        settings.writeString(QStringLiteral("InstallDir"), hives.installDir());
        // Turns the log on. Without it, a test that finds no log after a failed send would prove
        // nothing.
        settings.writeInteger(QStringLiteral("LogFile"), 1);
        Registry entry;
        ASSERT_TRUE(entry.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\Ханс"), true));
        entry.writeString(QStringLiteral("Phone"), QStringLiteral("4915112345678"));
        // The same field that holds a built-in operator's code holds the id of a user's gateway,
        // here the 130 of mine.json.
        entry.writeInteger(QStringLiteral("Operator"), 130);
    }

    FinishedProgram send(const QStringList& arguments) const {
        return RunProgram(QStringLiteral(ZELVANO_SEND_PATH), arguments, environment);
    }
    // Returns a new list on each call, so a test can append its own arguments with << and leave
    // nothing behind for the next run. The certificate file lets the program accept the fake
    // server that answers inside the tunnel.
    QStringList viaProxy() const {
        return {QStringLiteral("--proxy"), QStringLiteral("127.0.0.1:%1").arg(proxy.port()), QStringLiteral("--cacert"),
                TestTlsFile("test-ca.pem")};
    }

    TempHives hives;
    QTemporaryDir config;
    // Serves as the proxy and, once a tunnel is opened, as the HTTPS server behind it, so the
    // tests read the requests after decryption.
    FakeGateway proxy{{.tls = FakeGateway::Tls::Trusted, .tunnel = true}};
    // A copy of the test's own environment. Changes made to it reach the programs started with it
    // and not the test process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

}  // namespace

TEST_F(ZelvanoSendGateways, SendsThroughTheGatewayNamedByIdOrName) {
    setSecret(QStringLiteral("T0KEN"));
    // The text holds braces and an emoji: {x} looks like a placeholder but comes from the user, so
    // it must go out unchanged.
    const FinishedProgram run = send(viaProxy() << "--gateway"
                                                << "130"
                                                << "--number"
                                                << "4915112345678"
                                                << "Привет 🙂 {x}");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString::fromUtf8(kSent));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // The host name goes to the proxy as text, and the tunnel must ask for port 443, which the
    // https address of the gateway leaves out.
    EXPECT_EQ(proxy.tunnels().value(0), "CONNECT gateway.test:443 HTTP/1.1\r\nHost: gateway.test:443\r\n\r\n");
    // The + comes from the gateway file, not from the command line. The spaces between the members
    // of the JSON in the file are not sent.
    const QByteArray body = R"({"to":"+4915112345678","text":"Привет 🙂 {x}"})";
    const QByteArray request = proxy.requests().at(0).bytes;
    // The start and the end of the request are compared exactly. The headers between them are left
    // to the dry run test, which compares the whole request.
    EXPECT_TRUE(request.startsWith("POST /v1/send HTTP/1.1\r\nHost: gateway.test\r\nAuthorization: Bearer T0KEN\r\n"))
        << request.constData();
    EXPECT_TRUE(
        request.endsWith("Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body))
        << request.constData();

    // The name is given in capitals and must still find Мой шлюз, so Cyrillic names match without
    // regard to case.
    EXPECT_EQ(send(viaProxy() << "--gateway"
                              << "МОЙ ШЛЮЗ"
                              << "--number"
                              << "4915112345678"
                              << "x")
                  .exitCode,
              0);
    EXPECT_EQ(proxy.requests(2).size(), 2);
}

TEST_F(ZelvanoSendGateways, RefusesWhatTheGatewayCannotTakeBeforeSending) {
    setSecret(QStringLiteral("T0KEN"));
    // This gateway sends a form in Windows-1251, which has no place for an emoji. The last case
    // must be refused and not sent with a substitute character.
    putGateway(QStringLiteral("cp1251.json"), R"({"id": 140, "name": "Кириллица", "url": "https://gw.test/send",
      "charset": "windows-1251", "form": [["to", "{number}"], ["text", "{text}"]]})");
    // The number 123 is below the ten digits required. A --gateway and an --operator before the
    // same number contradict each other, and the message then asks for the recipient as it does
    // when none is given.
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--gateway", "131", "--number", "4915112345678", "x"}, "Шлюза с номером 131 нет в"},
        {{"--gateway", "Чужой", "--number", "4915112345678", "x"}, "Шлюза «Чужой» нет в"},
        {{"--gateway", "130", "--number", "123", "x"}, "нужно от 10 до 15 цифр"},
        {{"--gateway", "130", "x"}, "Укажите получателя"},
        {{"--gateway", "130", "--operator", "1", "--number", "4915112345678", "x"}, "Укажите получателя"},
        {{"--gateway", "", "--number", "4915112345678", "x"}, "укажите номер или имя шлюза"},
        {{"--cacert", "/no/such.pem", "--gateway", "130", "--number", "4915112345678", "x"}, "--cacert"},
        {{"--gateway", "140", "--number", "4915112345678", "Привет 🙂"}, "нет в кодировке Windows-1251"},
    };
    for (const auto& c : cases) {
        const FinishedProgram run = send(c.arguments);
        // Status 2 marks a command that was refused as given, apart from 1 and 3, which tell how
        // an attempt to send ended.
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    EXPECT_EQ(proxy.connectionCount(), 0);
}

// Exit status 1 when the gateway surely did not take the message, 3 when it may have:
// the request went out and the reply could not be read whole. Only a success is logged.
TEST_F(ZelvanoSendGateways, TellsANotSentMessageFromAnUnknownOutcome) {
    setSecret(QStringLiteral("T0KEN"));
    storeEntryOfTheGateway();
    // One reply for each run below, in this order: a clear refusal, a connection closed without an
    // answer, and a reply with two lengths that disagree, 5 and 2.
    proxy.script({json("400 Bad Request", R"({"message": "Номер заблокирован"})"),
                  {""},
                  {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 2\r\n\r\n{}"}});
    const struct {
        int exitCode;
        const char* err;
    } expected[] = {
        {1,
         "Сообщение не отправлено: Шлюз «Мой шлюз» не принял сообщение: Номер заблокирован (HTTP/1.1 400 Bad "
         "Request)\n"},
        {3, "Неизвестно, принял ли шлюз сообщение: Сервер закрыл соединение, ничего не ответив\n"},
        {3,
         "Неизвестно, принял ли шлюз сообщение: Сервер указал у ответа разные длины: Content-Length: «5, 2»; ответ "
         "не разобрать\n"},
    };
    // The refusal quotes the text found at /message and then the status line. The other two runs
    // must not claim that the message was not sent, even though the third reply starts with 200
    // OK.
    for (const auto& e : expected) {
        const FinishedProgram run = send(viaProxy() << "--to"
                                                    << "Ханс"
                                                    << "x");
        EXPECT_EQ(run.exitCode, e.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.err, QString::fromUtf8(e.err));
        // The line about success goes to standard output, so it must stay empty here.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // One request for each of the three runs: all of them reached the gateway, including the two
    // whose outcome is unknown.
    EXPECT_EQ(proxy.requests(3).size(), 3);
    // The entry's settings turn the log on, so the missing file shows that neither a refusal nor
    // an unknown outcome is logged.
    EXPECT_FALSE(QFile::exists(hives.installDir() + QStringLiteral("/Data/Sent.log")));
}

// --cacert reads a regular file of at most 1 MB; a device or a pipe is refused before a
// byte is read, not read without end or waited on.
TEST_F(ZelvanoSendGateways, RefusesACacertThatIsNoSmallRegularFile) {
    setSecret(QStringLiteral("T0KEN"));
    const QString fifo = config.filePath(QStringLiteral("ca.fifo"));
    // Nobody writes to this pipe. Opening it for reading in the usual way would wait for a writer
    // and the program would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = config.filePath(QStringLiteral("big.pem"));
    {
        // The braces close both files before the program runs, so the big file is complete on
        // disk.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QFile ca(TestTlsFile("test-ca.pem"));
        ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
        // A good certificate followed by 1,048,576 newlines: the size is over the limit by the
        // length of the certificate, and the size is the one thing wrong with the file.
        file.write(ca.readAll() + QByteArray(1024 * 1024, '\n'));
    }
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {QStringLiteral("/dev/zero"), QStringLiteral("это не обычный файл, а канал, устройство или сокет")},
        {fifo, QStringLiteral("это не обычный файл, а канал, устройство или сокет")},
        {big, QStringLiteral("файл больше 1 МБ")},
        {config.path(), QStringLiteral("это папка, а не файл")},
    };
    for (const auto& c : cases) {
        const FinishedProgram run = send({"--cacert", c.path, "--gateway", "130", "--number", "4915112345678", "x"});
        EXPECT_EQ(run.exitCode, 2) << c.path.toStdString();
        // The whole of standard error is compared, so the reason must be this one and nothing may
        // be printed beside it.
        EXPECT_EQ(run.err, QStringLiteral("--cacert: не удаётся прочитать «%1»: %2\n").arg(c.path, c.reason))
            << run.err.toStdString();
    }
    EXPECT_EQ(proxy.connectionCount(), 0);
}

TEST_F(ZelvanoSendGateways, WithoutTheSecretNothingIsSentAndTheMissingKeyringIsToldOnce) {
    // No secret is set and the bus address leads nowhere, so both places where the program could
    // find the token fail.
    const FinishedProgram run = send(viaProxy() << "--gateway"
                                                << "130"
                                                << "--number"
                                                << "4915112345678"
                                                << "x");
    // The command itself is right, so this is a message not sent, status 1, and not a refused
    // command with status 2.
    EXPECT_EQ(run.exitCode, 1);
    const QString err = run.err;
    // The hint names the variable that can hold a secret instead of the keyring. It must come
    // once, and the line about the missing token last.
    EXPECT_EQ(err.count(QStringLiteral("ZELVANO_SECRET_<ИМЯ>")), 1) << run.err.toStdString();
    EXPECT_TRUE(err.endsWith(QStringLiteral("Для шлюза «Мой шлюз» не задан ключ «token»\n"))) << run.err.toStdString();
    // The proxy was given and is listening, so no connection means that the secret is looked up
    // before one is opened.
    EXPECT_EQ(proxy.connectionCount(), 0);
}

TEST_F(ZelvanoSendGateways, ListsEveryGatewayWithItsState) {
    // On the second line the 5 stands in column 11: two spaces, six characters of the quoted name,
    // a colon and a space come before it. That is the place the list must give.
    putGateway(QStringLiteral("broken.json"), "{\"id\": 131,\n  \"name\": 5}");
    putGateway(QStringLiteral("open.json"),
               R"({"id": 132, "name": "Открытый", "url": "http://gw.test/?to={number}&m={text}"})");
    const FinishedProgram run = send({"--list-gateways"});
    EXPECT_EQ(run.exitCode, 0);
    // The order is that of the file names, broken, mine, open, and not that of the ids. A broken
    // file takes its own line and does not fail the listing. Gateway 132 uses no secret and is
    // ready without one.
    EXPECT_EQ(run.out, QStringLiteral("Шлюзы из %1:\n"
                                      "131  broken.json — ошибка: broken.json, строка 2, столбец 11: "
                                      "здесь ожидалась строка в кавычках\n"
                                      "130  Мой шлюз — нет ключа: token\n"
                                      "132  Открытый — готов\n")
                           .arg(folder()));
    // One line on standard error for the whole list, and not one for each gateway.
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();

    setSecret(QStringLiteral("T0KEN"));
    EXPECT_TRUE(send({"--list-gateways"}).out.contains("130  Мой шлюз — готов\n"));
    // A folder that does not exist is reported like an empty one. A path that exists but is no
    // folder is an error, as a later test shows.
    QDir(folder()).removeRecursively();
    EXPECT_EQ(send({"--list-gateways"}).out, QStringLiteral("В папке %1 нет шлюзов (файлов *.json).\n").arg(folder()));
}

// Standard output that takes nothing (the full device) fails the listing and the dry
// run as it fails a send: exit 1, and standard error names the first line not written.
TEST_F(ZelvanoSendGateways, AFailedWriteToStandardOutputExitsWithOne) {
    setSecret(QStringLiteral("T0KEN"));
    // The first line is expected without its line end. For the dry run this means that the CR of
    // the request line is dropped from the message too.
    const struct {
        QStringList arguments;
        QString firstLine;
    } cases[] = {
        {{"--list-gateways"}, QStringLiteral("Шлюзы из %1:").arg(folder())},
        {viaProxy() << "--dry-run"
                    << "--gateway"
                    << "130"
                    << "--number"
                    << "4915112345678"
                    << "Привет",
         QStringLiteral("POST /v1/send HTTP/1.1")},
    };
    for (const auto& c : cases) {
        // The last argument sends the program's standard output to the full device, which refuses
        // whatever is written to it.
        const FinishedProgram run =
            RunProgram(QStringLiteral(ZELVANO_SEND_PATH), c.arguments, environment, QString(), "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << c.firstLine.toStdString();
        EXPECT_TRUE(
            run.err.startsWith(QStringLiteral("Не удалось записать в стандартный вывод «%1»: ").arg(c.firstLine)))
            << run.err.toStdString();
    }
    EXPECT_EQ(proxy.connectionCount(), 0);
}

// What a gateway file or a gateway's reply holds reaches the terminal as text that only
// shows: no escape sequence, no bidi override, and one line a gateway in the list.
TEST_F(ZelvanoSendGateways, ControlCharactersFromFilesAndRepliesReachNoTerminal) {
    // The file name itself is the danger here: it has an escape sequence and a line break followed
    // by text that looks like a ready gateway, which printed as it is would add a false line to
    // the list.
    putGateway(QStringLiteral("evil\x1b]0;owned\x07\r\n131  Фальшивый — готов.json"), "{\"id\": 131, \"x\": 1}");
    // The override is written as a JSON escape, so it exists only after the file has been parsed.
    // A search through the raw bytes would not find it.
    putGateway(QStringLiteral("bidi.json"),
               "{\"id\": 132, \"name\": \"txt\\u202E.exe\", \"url\": \"http://gw.test/?to={number}&m={text}\"}");
    putGateway(QStringLiteral("header.json"),
               "{\"id\": 133, \"name\": \"H\", \"url\": \"http://gw.test/?to={number}&m={text}\", "
               "\"headers\": [[\"X-\\u001b]0;owned\\u0007\", \"v\"]]}");
    const FinishedProgram list = send({"--list-gateways"});
    EXPECT_EQ(list.exitCode, 0);
    const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The heading and four gateways. The line break inside the file name must not add a sixth
    // line.
    ASSERT_EQ(lines.size(), 5) << list.out.toStdString();
    // Column 21 is the opening quote of the name's value: the error points at the start of the
    // string and not at the character inside it.
    EXPECT_TRUE(
        lines.at(1).startsWith(QStringLiteral("132  bidi.json — ошибка: bidi.json, строка 1, столбец 21: "
                                              "в «name» не может быть управляющих символов")))
        << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(
        QStringLiteral("131  evil\\x1b]0;owned\\x07\\x0d\\x0a131  Фальшивый — готов.json — ошибка: evil\\x1b]0;owned")))
        << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral("«X-\\x1b]0;owned\\x07» не годится в имя заголовка")))
        << lines.at(3).toStdString();

    // A send names the broken file as the list does; a refusal's text from the gateway
    // shows no control character (its reading blanks them) and its bidi override
    // written out.
    setSecret(QStringLiteral("T0KEN"));
    // The raw string keeps the JSON escapes, so the control characters appear when the program
    // parses the reply. It is scripted for the second run below, as the first one stops at its
    // broken gateway file.
    proxy.script({json("400 Bad Request", R"({"message": "bad\u001b]0;owned\u0007 key\u202e"})")});
    const FinishedProgram broken = send(viaProxy() << "--gateway"
                                                   << "131"
                                                   << "--number"
                                                   << "4915112345678"
                                                   << "x");
    const FinishedProgram refused = send(viaProxy() << "--gateway"
                                                    << "130"
                                                    << "--number"
                                                    << "4915112345678"
                                                    << "x");
    // The file is broken, but its id could be read, so the message can name gateway 131 and the
    // file behind it.
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_TRUE(broken.err.startsWith(QStringLiteral("Шлюз 131 не загружен: evil\\x1b]0;owned\\x07\\x0d\\x0a131")))
        << broken.err.toStdString();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("bad ]0;owned key\\u202e"))) << refused.err.toStdString();

    // The request a dry run shows keeps its CR LF framing, and nothing else acts.
    putGateway(QStringLiteral("body.json"),
               "{\"id\": 134, \"name\": \"B\", \"url\": \"http://gw.test/s\", "
               "\"json\": {\"to\": \"{number}\", \"t\": \"{text}\\u202E\\u009B\"}}");
    // The control characters come from two sides: an escape sequence in the user's text, and an
    // override and U+009B in the gateway's own template.
    const FinishedProgram dryRun = send({"--dry-run", "--gateway", "134", "--number", "4915112345678", "a\x1b[2Jb"});
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err.toStdString();
    EXPECT_TRUE(dryRun.out.startsWith(QStringLiteral("POST /s HTTP/1.1\r\nHost: gw.test\r\n")))
        << dryRun.out.toStdString();
    EXPECT_TRUE(dryRun.out.endsWith(QStringLiteral(R"({"to":"4915112345678","t":"a\u001b[2Jb\u202e\x9b"})")))
        << dryRun.out.toStdString();
    for (const FinishedProgram& run : {list, broken, refused, dryRun})
        for (const QString& text : {run.out, run.err}) {
            // CR is allowed only as part of CR LF, so those pairs are taken out of a copy before
            // looking for one that stands alone and could overwrite the start of a line.
            EXPECT_FALSE(text.contains(QChar(0x1B)) || text.contains(QChar(0x7)) || text.contains(QChar(0x202E)) ||
                         text.contains(QChar(0x9B)) || QString(text).remove(QLatin1String("\r\n")).contains('\r'))
                << text.toStdString();
        }
}

// A folder that cannot be read is named with the reason, never taken for an empty one.
TEST_F(ZelvanoSendGateways, AGatewaysFolderThatCannotBeReadIsNamed) {
    QDir(folder()).removeRecursively();
    // A plain file in the folder's place makes the reading fail in the same way for any user.
    // Taking away permissions would not stop root.
    QFile notAFolder(folder());
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    const QString problem = QStringLiteral("не удаётся прочитать папку шлюзов %1: это не папка").arg(folder());
    const FinishedProgram list = send({"--list-gateways"});
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_EQ(list.out, QString());
    // The list starts its line with this sentence and so with a capital letter, which replaces the
    // first letter of the text. The send puts the same text after a colon, unchanged.
    EXPECT_EQ(list.err, QStringLiteral("Н") + problem.mid(1) + QLatin1Char('\n'));
    const FinishedProgram sent = send({"--gateway", "130", "--number", "4915112345678", "x"});
    // The send gives status 2, as for any gateway that is not loaded, while the failed listing
    // gives 1.
    EXPECT_EQ(sent.exitCode, 2);
    EXPECT_EQ(sent.err, QStringLiteral("Шлюз 130 не загружен: ") + problem + QLatin1Char('\n'));
}

TEST_F(ZelvanoSendGateways, DryRunShowsTheRequestWithSecretsMaskedAndSendsNothing) {
    setSecret(QStringLiteral("T0KEN"));
    const FinishedProgram run = send(viaProxy() << "--dry-run"
                                                << "--gateway"
                                                << "130"
                                                << "--number"
                                                << "4915112345678"
                                                << "Привет");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray body = R"({"to":"+4915112345678","text":"Привет"})";
    // The whole output is compared: the request with its headers in order and nothing after the
    // body, not even a newline. The mask replaces the secret alone, so Bearer stays readable.
    EXPECT_EQ(run.out,
              QString::fromUtf8("POST /v1/send HTTP/1.1\r\nHost: gateway.test\r\nAuthorization: Bearer ***\r\n"
                                "User-Agent: Zelvano/" ZELVANO_VERSION_TEXT "\r\nContent-Type: application/json\r\n"
                                "Content-Length: " +
                                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body));

    // A built-in gateway's request, through the proxy as it would go.
    const FinishedProgram builtIn = send(viaProxy() << "--dry-run"
                                                    << "--operator"
                                                    << "1"
                                                    << "--number"
                                                    << "70001234567"
                                                    << "a");
    EXPECT_EQ(builtIn.exitCode, 0) << builtIn.err.toStdString();
    // A plain http request goes to a proxy with the full address in its first line. The https
    // gateway above has just the path there, since it is sent inside a tunnel.
    EXPECT_TRUE(builtIn.out.startsWith("POST http://www.spb.mts.ru/sms/sent.html HTTP/1.0\r\nHost: www.spb.mts.ru\r\n"))
        << builtIn.out.toStdString();
    EXPECT_TRUE(builtIn.out.contains("\r\n\r\nTo=70001234567&Msg=a&count=1&SMSHour=")) << builtIn.out.toStdString();
    // Both runs had a proxy to connect to, so a dry run must stop before the connection.
    EXPECT_EQ(proxy.connectionCount(), 0);
}

// An address book entry whose Operator is the gateway's id: sent through it, and
// logged as the window logs.
TEST_F(ZelvanoSendGateways, ToAnEntryOfTheGatewaySendsThroughIt) {
    setSecret(QStringLiteral("T0KEN"));
    storeEntryOfTheGateway();
    const FinishedProgram run = send(viaProxy() << "--to"
                                                << "Ханс"
                                                << "Guten Tag");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(proxy.requests().at(0).bytes.endsWith(R"({"to":"+4915112345678","text":"Guten Tag"})"));
    QFile log(hives.installDir() + QStringLiteral("/Data/Sent.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is in Windows-1251, so the expected text is converted before the bytes are compared.
    // Only the end is checked, as the line has something before the name.
    EXPECT_TRUE(log.readAll().endsWith(Cp1251::fromUnicode(QStringLiteral("%Ханс (4915112345678)%Guten Tag\r\n"))));

    // With its file broken the entry sends nothing.
    putGateway(QStringLiteral("mine.json"), "{\"id\": 130}");
    const FinishedProgram broken = send(viaProxy() << "--to"
                                                   << "Ханс"
                                                   << "x");
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_TRUE(broken.err.startsWith("Шлюз 130 не загружен: mine.json, строка 1, столбец 1: "))
        << broken.err.toStdString();
    // The one connection is from the first send: the second run made none.
    EXPECT_EQ(proxy.connectionCount(), 1);
}

// A secret sent, refused, shown masked and listed: never in any output or any file.
TEST_F(ZelvanoSendGateways, ACanarySecretAppearsNowhere) {
    // The value has only letters, digits and a hyphen, which JSON and percent-encoding leave
    // unchanged, so one search for these bytes would find it in either form.
    const QByteArray canary = "CANARY-5f3e9c21";
    setSecret(QString::fromLatin1(canary));
    storeEntryOfTheGateway();
    // The first reply accepts the message. The second refuses it and repeats the secret in its
    // reason, which the program would normally show word for word.
    proxy.script(
        {json("200 OK", "{}"), json("401 Unauthorized", R"({"message": "Token )" + canary + R"( is not valid"})")});
    QList<FinishedProgram> runs;
    runs << send(viaProxy() << "--to"
                            << "Ханс"
                            << "first");
    runs << send(viaProxy() << "--to"
                            << "Ханс"
                            << "second");
    runs << send(viaProxy() << "--dry-run"
                            << "--to"
                            << "Ханс"
                            << "third");
    runs << send({"--list-gateways"});
    EXPECT_EQ(runs.at(0).exitCode, 0);
    EXPECT_EQ(runs.at(1).exitCode, 1);
    // The rest of the reason must still be there, with the mask in place of the secret. Dropping
    // the whole text would also hide it, but would tell the user nothing.
    EXPECT_TRUE(runs.at(1).err.contains("Token *** is not valid")) << runs.at(1).err.toStdString();
    EXPECT_TRUE(proxy.requests().at(0).bytes.contains("Bearer " + canary));  // it did go where it belongs
    for (const FinishedProgram& run : runs) {
        EXPECT_FALSE(run.out.contains(QString::fromLatin1(canary))) << run.out.toStdString();
        EXPECT_FALSE(run.err.contains(QString::fromLatin1(canary))) << run.err.toStdString();
    }
    // Searches both temporary folders after the four runs, with their settings and gateway files.
    // Hidden files are asked for by name, as QDirIterator would otherwise pass over them.
    for (const QString& root : {hives.path(), config.path()}) {
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            EXPECT_FALSE(file.readAll().contains(canary)) << file.fileName().toStdString();
        }
    }
}

// A gateway that echoes the request in its status line and its error, the secret in
// each form it was sent (in the query, the JSON body and the Basic credentials): no
// form reaches standard error, nor the request --dry-run shows.
TEST_F(ZelvanoSendGateways, NoFormOfAnEchoedSecretReachesTheOutput) {
    // The secret is used in three places, and each encodes it differently: percent-encoding in the
    // query, JSON escapes in the body and base64 in the Basic credentials.
    putGateway(QStringLiteral("echo.json"), R"({"id": 131, "name": "Эхо", "method": "POST",
      "url": "https://gateway.test/s?key={secret:token}&to={number}",
      "json": {"key": "{secret:token}", "text": "{text}"}, "basic_auth": ["user", "{secret:token}"],
      "error": {"json": "/message"}})");
    // The characters are ones that the encodings change: + / = and the space in a query, the quote
    // in JSON, and letters outside ASCII, which become several bytes. With a plain word the forms
    // would look alike and prove less.
    const QString secret = QStringLiteral("Pw+/= Ключ\"99é");
    setSecret(secret);
    QStringList forms = SentFormsOf(secret, false);
    // Basic credentials are the base64 of user, colon and password together. That text does not
    // contain the base64 of the password alone, so this form is added separately, at the end,
    // where last() finds it.
    forms.append(QString::fromLatin1(("user:" + secret.toUtf8()).toBase64()));
    const QStringList arguments = QStringList{"--gateway", "131", "--number", "4915112345678", "x"};
    // Both replies echo the request. The second does so with a status line that has no numeric
    // code, so the program quotes that line in its error.
    proxy.script({EchoingReply(), EchoingReply(true)});
    QList<FinishedProgram> runs;
    runs << send(viaProxy() + arguments) << send(viaProxy() + arguments)
         << send(viaProxy() << "--dry-run" << arguments);
    EXPECT_EQ(runs.at(0).exitCode, 1);
    EXPECT_TRUE(runs.at(0).err.contains(QStringLiteral("Шлюз «Эхо» не принял сообщение: ")))
        << runs.at(0).err.toStdString();
    // A status line that cannot be read leaves the outcome unknown.
    EXPECT_EQ(runs.at(1).exitCode, 3);
    EXPECT_TRUE(runs.at(1).err.contains(QStringLiteral("без числового кода: «"))) << runs.at(1).err.toStdString();
    EXPECT_EQ(runs.at(2).exitCode, 0);
    const QString request = QString::fromUtf8(proxy.requests().at(0).bytes);
    // Shows that the forms searched for below were really sent, as otherwise their absence would
    // mean nothing. The positions 1 and 5 depend on the order in which SentFormsOf returns its
    // list, so a change there has to be followed here.
    EXPECT_TRUE(request.contains(forms.at(1)) && request.contains(forms.at(5)) && request.contains(forms.last()))
        << "the secret went percent-encoded, JSON-escaped and in the Basic token";
    for (const FinishedProgram& run : runs) {
        // The mask must appear in each run, which shows that the echoed text was displayed and
        // masked and not just left out.
        EXPECT_TRUE((run.err + run.out).contains(QStringLiteral("***"))) << run.err.toStdString();
        for (const QString& form : forms) {
            EXPECT_FALSE(run.err.contains(form)) << form.toStdString() << " in " << run.err.toStdString();
            EXPECT_FALSE(run.out.contains(form)) << form.toStdString() << " in " << run.out.toStdString();
        }
    }
}

// The secret from the desktop keyring, as the window stores it.
TEST_F(ZelvanoSendGateways, ReadsTheSecretFromTheDesktopKeyring) {
    // Has to be there before the secret is written and stay until the last run has read it, so it
    // is a local of the whole test.
    PrivateKeyring service;
    // The entry name joins the gateway's id and the secret's name from {secret:token}. The program
    // must build the same name, or secrets stored earlier would no longer be found.
    QtKeychainKeyring().Write(QStringLiteral("gateway/130/token"), QStringLiteral("FROM-KEYRING"));
    // Replaces the address that leads nowhere, set by the constructor. No ZELVANO_SECRET_TOKEN is
    // set here, so the token can come only from the keyring.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), service.busAddress());
    const FinishedProgram run = send(viaProxy() << "--gateway"
                                                << "130"
                                                << "--number"
                                                << "4915112345678"
                                                << "x");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(proxy.requests().at(0).bytes.contains("\r\nAuthorization: Bearer FROM-KEYRING\r\n"));
    // The list looks in the keyring too, so the gateway counts as ready without the environment
    // variable.
    EXPECT_TRUE(send({"--list-gateways"}).out.contains("130  Мой шлюз — готов\n"));
}
