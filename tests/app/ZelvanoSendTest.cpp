// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DamagedHive.h"
#include "support/FakeGateway.h"
#include "support/RunProgram.h"
#include "support/TempHives.h"

#include "dispatch/ProductSettings.h"
#include "platform/Cp1251.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Finished = FinishedProgram;

// ZELVANO_SEND_PATH has to be a string literal, since QStringLiteral joins it to a prefix at
// compile time. The program runs as a process of its own, so a test judges it by the exit status,
// the two output streams, and what it leaves on disk or at the gateway.
Finished send(const QStringList& arguments) { return RunProgram(QStringLiteral(ZELVANO_SEND_PATH), arguments); }

// Googletest builds a new fixture for each test, so the gateway's requests do not carry over from
// one test to the next. Within a test things add up: settings written by two helpers stand side by
// side, and the gateway counts requests and connections over the runs. What the program is to find
// on disk has to be written before send() starts it.
class ZelvanoSend : public testing::Test {
protected:
    // The proxy keeps a send on this machine: the request still names the product's gateway host,
    // but the connection goes to the fake one. The list comes back by value, so a test can append
    // its own arguments with << or +.
    QStringList viaFake() const {
        return {QStringLiteral("--proxy"), QStringLiteral("127.0.0.1:%1").arg(gateway.port())};
    }
    // The program finds Zelvano.ini through the InstallDir value, so that is stored first, with a
    // writer that adds nothing to it. The content is flushed when the QFile is destroyed at the
    // end of the helper. ASSERT_TRUE needs a void function, and on failure it leaves this helper,
    // not the test that called it.
    void installProductFile(const QByteArray& content) {
        storeSettings([](Registry&) {});
        QFile file(hives.installDir() + QStringLiteral("/Zelvano.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Writes values into the settings key, the install directory among them.
    void storeSettings(const std::function<void(Registry&)>& write) {
        Registry registry;
        // The second argument lets the key be created, which the first call in a test needs.
        ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
        // A later call writes the directory again and leaves the other values in place, so
        // storeProxy and a further storeSettings can follow one another.
        registry.writeString(QStringLiteral("InstallDir"), hives.installDir());
        write(registry);
    }
    // The switch is an integer and the port a string of digits. The type is stored with the value,
    // so the two write calls cannot be swapped freely.
    void storeProxy(std::uint16_t port) {
        storeSettings([port](Registry& settings) {
            settings.writeInteger(QStringLiteral("UseProxy"), 1);
            settings.writeString(QStringLiteral("ProxyIP"), QStringLiteral("127.0.0.1"));
            settings.writeString(QStringLiteral("ProxyPort"), QString::number(port));
        });
    }
    // For entries that are incomplete or hold a value of the wrong type. The name becomes the last
    // part of the key path, so a backslash in it would lead one level deeper.
    static void putEntry(const QString& name, const std::function<void(Registry&)>& write) {
        Registry registry;
        ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\") + name, true));
        write(registry);
    }
    // A whole entry, with both values. The lambda may hold references to the arguments because the
    // other overload runs it before returning.
    static void putEntry(const QString& name, const QString& phone, int code) {
        putEntry(name, [&](Registry& entry) {
            entry.writeString(QStringLiteral("Phone"), phone);
            entry.writeInteger(QStringLiteral("Operator"), code);
        });
    }
    // A log that does not exist reads as empty, so a test that expects a line fails at its own
    // check and not in here.
    QByteArray sentLog() const {
        QFile file(hives.installDir() + QStringLiteral("/Data/Sent.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempHives hives;
    FakeGateway gateway;
};

}  // namespace

TEST_F(ZelvanoSend, PostsTheMessageAndSaysSo) {
    const Finished run = send(viaFake() << "--operator"
                                        << "1"
                                        << "--number"
                                        << " 70001234567\t"  // trimmed, as the window's editor does
                                        << "Привет ");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Сообщение отправлено успешно!\n"));
    EXPECT_TRUE(run.err.isEmpty());
    const QByteArray request = gateway.requests().at(0).bytes;
    // No product file is installed here, so the host expected for operator 1 is the built-in one.
    const QByteArray host = ProductSettings::Defaults().MtsSpbHost.toLatin1();
    // The request line carries the whole URL because the request goes to a proxy; the Host line
    // repeats the bare host.
    EXPECT_TRUE(request.startsWith("POST http://" + host + "/sms/sent.html HTTP/1.0\r\nHost: " + host + "\r\n"))
        << request.constData();
    // The count is taken before the text is trimmed: «Привет » has seven characters, hence
    // count=7, while Msg holds the six letters as six CP1251 bytes. The number has lost its space
    // and its tab. The match stops at SMSHour= and leaves what follows open.
    EXPECT_TRUE(request.contains("\r\n\r\nTo=70001234567&Msg=%CF%F0%E8%E2%E5%F2&count=7&SMSHour="))
        << request.constData();
    // Reading the install directory made no registry where there was none.
    EXPECT_FALSE(QFileInfo::exists(Registry::hivePath(RootKey::CurrentUser)));
}

TEST_F(ZelvanoSend, TakesTheGatewayHostsFromTheInstallDirectory) {
    // Two settings are overridden, and each is checked by the run that uses it: the host by
    // operator 6, the number by --developers.
    installProductFile("[Product]\r\nMegafonNwHost=nw.override.test\r\nDevelopersNumber=79001112233\r\n");
    EXPECT_EQ(send(viaFake() << "--operator"
                             << "6"
                             << "--number"
                             << "79210000000"
                             << "a")
                  .exitCode,
              0);
    // A send to this operator makes two requests, the message and then a GET of gsm.css, and both
    // have to go to the overriding host.
    const auto requests = gateway.requests(2);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests.at(0).bytes.contains("\r\nHost: nw.override.test\r\n"));
    EXPECT_TRUE(requests.at(1).bytes.startsWith("GET http://nw.override.test/gsm.css HTTP/1.1\r\n"));

    EXPECT_EQ(send(viaFake() << "--developers"
                             << "--"
                             << "-5 градусов")
                  .exitCode,
              0);
    // The gateway still holds the first run's two requests, so this one is at index 2. In Msg the
    // hyphen is escaped as %2D, the digit stays as it is and the space becomes a plus.
    EXPECT_TRUE(gateway.requests(3).at(2).bytes.contains("\r\n\r\nTo=79001112233&Msg=%2D5+%E3%F0%E0%E4%F3%F1%EE%E2&"));
}

TEST_F(ZelvanoSend, AFailedSendExitsWithOneAndTheReason) {
    // The gateway does answer, so the failure is certain and the status is 1, not the 3 of an
    // unknown outcome. The reason goes to standard error; standard output stays empty, so a script
    // reading it finds no success line.
    gateway.script({{"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\nboom"}});
    const Finished run = send(viaFake() << "--developers"
                                        << "text");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Сообщение было отправлено с ошибками!\n"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("500 Internal Server Error"))) << run.err.toStdString();
}

// A gateway that took the request and did not answer in time may have taken the
// message: its outcome is unknown, exit status 3.
TEST_F(ZelvanoSend, TheReadTimeoutOptionLimitsTheWait) {
    gateway.script({{"", false}});
    // The option takes seconds and the message reports milliseconds: 0.3 becomes 300. The connect
    // limit is given another value, so the 300 shows which of the two ended the wait.
    const Finished run = send(viaFake() << "--read-timeout"
                                        << "0.3"
                                        << "--connect-timeout"
                                        << "2"
                                        << "--developers"
                                        << "x");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, QStringLiteral("Неизвестно, принял ли шлюз сообщение: Сервер 127.0.0.1:%1 не отвечает дольше "
                                      "300 мс\n")
                           .arg(gateway.port()));
}

TEST_F(ZelvanoSend, ABadProductFileStopsTheSend) {
    installProductFile("[Product]\r\nMtsSpbHost=evil.test/x\r\n");
    // The slash makes the value more than a host name, and the error names the key that holds it.
    // The status is 1 because the command line is in order; 2 is for arguments and address book
    // entries that cannot be used.
    const Finished run = send(viaFake() << "--developers"
                                        << "x");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("MtsSpbHost"))) << run.err.toStdString();
    EXPECT_EQ(gateway.connectionCount(), 0);
}

TEST_F(ZelvanoSend, RefusesBadArgumentsAndTextsWithoutSending) {
    // The cases cover a missing text or recipient, a recipient given in two ways, values out of
    // range or of the wrong form, and repeated options. The emoji has no CP1251 form, and the text
    // of blanks is empty once trimmed. The last case shows that «--read-timeout 2» and
    // «--read-timeout=3» count as the same option.
    const QStringList cases[] = {
        {},
        {"--developers"},
        {"--operator", "15", "--number", "70001234567", "x"},
        {"--operator", "one", "--number", "70001234567", "x"},
        {"--operator", "1", "x"},
        {"--number", "70001234567", "x"},
        {"--operator", "1", "--number", "7000-123", "x"},
        {"--developers", "--operator", "1", "--number", "70001234567", "x"},
        {"--developers", "two", "words"},
        {"--developers", "смайлик 🙂"},
        {"--developers", " \r\n\t"},
        {"--developers", "--read-timeout", "0", "x"},
        {"--developers", "--connect-timeout", "soon", "x"},
        {"--developers", "--bogus", "x"},
        {"--developers", "--operator"},
        {"--developers", "--developers", "x"},
        {"--developers", "--read-timeout", "2", "--read-timeout=3", "x"},
    };
    // A valid proxy stands in front of the arguments, so it is not what gets refused, and a send
    // that slipped through would be seen at the fake gateway.
    for (const QStringList& arguments : cases) {
        const Finished run = send(viaFake() + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // These runs leave out viaFake(), since a second --proxy would be refused as a repeat before
    // its value mattered. Ports 0 and 99999 lie outside 1 to 65535; «::1:8080» does not show where
    // the address ends without brackets, and «[localhost]» puts a name where an address belongs.
    for (const char* proxy :
         {"127.0.0.1:0", "127.0.0.1", ":8080", "127.0.0.1:99999", "[]:8080", "::1:8080", "[localhost]:8080",
          "gw/x:8080", "user@gw:8080", "http://127.0.0.1:3128", "https://127.0.0.1:3128/"}) {
        const Finished run = send({"--proxy", proxy, "--developers", "x"});
        EXPECT_EQ(run.exitCode, 2) << proxy;
        EXPECT_TRUE(run.err.contains(QStringLiteral("УЗЕЛ:ПОРТ"))) << run.err.toStdString();
    }
    // A text that is not UTF-8, handed over as raw bytes by the shell.
    const Finished raw = RunProgram(QStringLiteral("/bin/sh"),
                                    {"-c", "exec \"$0\" --proxy 127.0.0.1:$1 --developers \"$(printf 'a\\377')\"",
                                     QStringLiteral(ZELVANO_SEND_PATH), QString::number(gateway.port())});
    // The octal \377 is the byte 0xFF, which does not occur in UTF-8. The shell has to produce it
    // because a QString holds characters, not raw bytes. In the script $0 is the program and $1
    // the gateway's port.
    EXPECT_EQ(raw.exitCode, 2);
    EXPECT_TRUE(raw.err.contains(QStringLiteral("UTF-8"))) << raw.err.toStdString();
    EXPECT_EQ(gateway.connectionCount(), 0);
}

// What is wrong is said in words that show the way out.
TEST_F(ZelvanoSend, SaysWhatIsWrongWithTheArguments) {
    // The first digit a number needs depends on the operator: 70001234567 passes for operator 1
    // and is refused for operator 9, which wants a 0.
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--developers", "-5 градусов"}, "поставьте перед ним «--»"},
        {{"--proxy", "127.0.0.1:1", "--developers", "--proxy", "127.0.0.1:2", "x"}, "Параметр --proxy задан дважды"},
        {{"--proxy=http://127.0.0.1:3128", "--developers", "x"}, "без «http://»"},
        {{"--operator", "1", "--number", "80001234567", "x"}, "начинаться с цифры 7"},
        {{"--operator", "9", "--number", "70001234567", "x"}, "начинаться с цифры 0"},
        {{"--operator", "2", "--number", "7000 123", "x"}, "содержать только цифры"},
    };
    for (const auto& c : cases) {
        // The arguments go in as they are, since viaFake() would add a second --proxy to the cases
        // that bring their own.
        const Finished run = send(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    EXPECT_EQ(gateway.connectionCount(), 0);
}

// Through a proxy named by its host name: the socket's lookup says nothing on the way.
TEST_F(ZelvanoSend, ANamedHostLeavesStandardErrorEmpty) {
    // viaFake() gives a numeric address, which needs no lookup, so the proxy is spelled out here
    // by name.
    const Finished run = send({"--proxy", QStringLiteral("localhost:%1").arg(gateway.port()), "--developers", "x"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
}

// Standard output that cannot be written (here the full device) is a failure the
// script hears of; standard error says what was not written, so a script learns that
// a message went out all the same.
TEST_F(ZelvanoSend, AFailedWriteToStandardOutputExitsWithOne) {
    // The arguments are one string and not a list, because the shell below splits them.
    const struct {
        QString arguments;
        const char* says;
    } cases[] = {
        {QStringLiteral("--help"), "стандартный вывод «Использование:»"},
        {QStringLiteral("--proxy 127.0.0.1:%1 --developers x").arg(gateway.port()),
         "стандартный вывод «Сообщение отправлено успешно!»"},
    };
    for (const auto& c : cases) {
        // $1 is left unquoted so that the shell breaks it into words: the second case becomes four
        // arguments. With exec the program takes the shell's place, and the exit status is its
        // own.
        const Finished run = RunProgram(QStringLiteral("/bin/sh"), {"-c", "exec \"$0\" $1 >/dev/full",
                                                                    QStringLiteral(ZELVANO_SEND_PATH), c.arguments});
        EXPECT_EQ(run.exitCode, 1) << c.says;
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Не удалось записать в ") + QString::fromUtf8(c.says)))
            << run.err.toStdString();
    }
    // The one request is from the second case: it was sent although that run ended with 1, while
    // --help sends nothing.
    EXPECT_EQ(gateway.requests().size(), 1);
}

TEST_F(ZelvanoSend, ExplainsItself) {
    const Finished run = send({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // The help has to keep up with the options, the name of the product file and the operator
    // list; --help needs neither a recipient nor a text.
    for (const char* part : {"--to", "--operator", "--number", "--developers", "--proxy", "--no-proxy",
                             "--connect-timeout", "--read-timeout", "Zelvano.ini", "МТС (Новосибирск)"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(part))) << part;
}

// --to sends as the window would: the entry's number and code, the stored proxy, and
// the window's log line with the entry's name as stored. The message counts as sent
// also when its log line cannot be written.
TEST_F(ZelvanoSend, ToAnEntrySendsAsTheWindowWould) {
    putEntry(QStringLiteral("Мама"), QStringLiteral("70001234567"), 1);
    storeProxy(gateway.port());
    // This adds LogFile to the key and leaves the proxy stored just above in force.
    storeSettings([](Registry& settings) { settings.writeInteger(QStringLiteral("LogFile"), 1); });

    // The entry is stored as «Мама» and asked for as «мама»: the lookup ignores case, and the log
    // line below has the stored spelling.
    const Finished run = send({"--to", "мама", "Привет "});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Сообщение отправлено успешно!\n"));
    const QByteArray request = gateway.requests().at(0).bytes;
    const QByteArray host = ProductSettings::Defaults().MtsSpbHost.toLatin1();
    EXPECT_TRUE(request.startsWith("POST http://" + host + "/sms/sent.html HTTP/1.0\r\n")) << request.constData();
    EXPECT_TRUE(request.contains("\r\n\r\nTo=70001234567&Msg=%CF%F0%E8%E2%E5%F2&count=7&SMSHour="))
        << request.constData();
    const QByteArray log = sentLog();
    EXPECT_EQ(log.count("\r\n"), 1);
    // The log keeps the text as given, with the trailing space that the request has lost. The
    // start of the line is not compared.
    EXPECT_TRUE(log.endsWith(Cp1251::fromUnicode(QStringLiteral("%Мама (70001234567)%Привет \r\n"))))
        << log.constData();

    // Without its directory the log cannot be written. The status is still 0, because a failure
    // here would lead a script to send the message a second time.
    ASSERT_TRUE(QDir(hives.installDir() + QStringLiteral("/Data")).removeRecursively());
    const Finished unlogged = send({"--to", "Мама", "Ещё"});
    EXPECT_EQ(unlogged.exitCode, 0);
    EXPECT_EQ(unlogged.out, QStringLiteral("Сообщение отправлено успешно!\n"));
    EXPECT_TRUE(unlogged.err.contains(QStringLiteral("не записано в журнал"))) << unlogged.err.toStdString();
    EXPECT_TRUE(unlogged.err.contains(QStringLiteral("Data/Sent.log"))) << unlogged.err.toStdString();
    EXPECT_EQ(gateway.requests(2).size(), 2);
}

// A proxy on the command line, or none, goes before the stored one; without LogFile
// nothing is logged. The gateway host is this machine, so the direct send stays on it.
TEST_F(ZelvanoSend, TheCommandLinesProxyGoesBeforeTheStoredOne) {
    installProductFile("[Product]\r\nMtsSpbHost=127.0.0.1\r\n");
    putEntry(QStringLiteral("Мама"), QStringLiteral("70001234567"), 1);
    // A second gateway behind the stored settings shows by the connection counts which proxy a run
    // used.
    FakeGateway stored;
    storeProxy(stored.port());

    const Finished viaGiven = send(viaFake() << "--to"
                                             << "Мама"
                                             << "x");
    EXPECT_EQ(viaGiven.exitCode, 0) << viaGiven.err.toStdString();
    EXPECT_EQ(gateway.connectionCount(), 1);

    // The exit status is not looked at, as it depends on what answers on this machine. What
    // matters is that neither gateway gains a connection: the 1 below is from the run before.
    send({"--no-proxy", "--connect-timeout", "2", "--to", "Мама", "x"});
    EXPECT_EQ(gateway.connectionCount(), 1);
    EXPECT_EQ(stored.connectionCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(hives.installDir() + QStringLiteral("/Data/Sent.log")));
    // The two options contradict each other, so together they are refused and neither wins.
    EXPECT_EQ(send(viaFake() << "--no-proxy"
                             << "--to"
                             << "Мама"
                             << "x")
                  .exitCode,
              2);
}

// An entry that is missing or cannot give a number and a code: exit 2, a message that
// names it, nothing sent and nothing created.
TEST_F(ZelvanoSend, ToAnEntryThatCannotBeReadSendsNothing) {
    // This has to come before the first putEntry, which creates the registry file. No file at all
    // gives the same answer as a missing entry.
    const Finished noRegistry = send(viaFake() << "--to"
                                               << "Мама"
                                               << "x");
    EXPECT_EQ(noRegistry.exitCode, 2);
    EXPECT_TRUE(noRegistry.err.contains(QStringLiteral("нет абонента «Мама»"))) << noRegistry.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Registry::hivePath(RootKey::CurrentUser)));

    putEntry(QStringLiteral("Без номера"), [](Registry& e) { e.writeInteger(QStringLiteral("Operator"), 1); });
    putEntry(QStringLiteral("Без кода"),
             [](Registry& e) { e.writeString(QStringLiteral("Phone"), QStringLiteral("7")); });
    // A string "1" is not converted to a number: it gets the same error as an entry with no
    // Operator value.
    putEntry(QStringLiteral("Код строкой"), [](Registry& e) {
        e.writeString(QStringLiteral("Phone"), QStringLiteral("70001234567"));
        e.writeString(QStringLiteral("Operator"), QStringLiteral("1"));
    });
    // An empty Phone is told apart from a missing one and has a message of its own.
    putEntry(QStringLiteral("Пустой номер"), QString(), 1);
    putEntry(QStringLiteral("Код 15"), QStringLiteral("70001234567"), 15);
    // Number and code are each valid alone but do not fit together, so the pair has to be checked
    // as well.
    putEntry(QStringLiteral("Киев"), QStringLiteral("70001234567"), 9);
    struct Case {
        QStringList arguments;
        const char* says;
    };
    // A backslash is refused because it separates keys in a path. In the last case the entry has
    // no code, yet the complaint is about the two recipients, so the arguments are checked before
    // the entry is read.
    const Case cases[] = {
        {{"--to", "Мама", "x"}, "нет абонента «Мама»"},
        {{"--to", "Без номера", "x"}, "Phone"},
        {{"--to", "Без кода", "x"}, "Invalid data type for 'Operator'"},
        {{"--to", "Код строкой", "x"}, "Invalid data type for 'Operator'"},
        {{"--to", "Пустой номер", "x"},
         "Запись «Пустой номер» записной книжки не годится: номер (значение Phone) пуст"},
        {{"--to", "Код 15", "x"}, "код оператора 15 (значение Operator) не от 1 до 14"},
        {{"--to", "Киев", "x"}, "начинаться с цифры 0"},
        {{"--to", "AddressBook\\Мама", "x"}, "обратную косую черту"},
        {{"--to", "", "x"}, "пустым"},
        {{"--to", "Без кода", "--developers", "x"}, "Укажите получателя"},
    };
    for (const Case& c : cases) {
        const Finished run = send(viaFake() + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    Registry book;
    ASSERT_TRUE(book.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook")));
    // Six entries were put above; a seventh would mean that a failed lookup had created a key.
    EXPECT_EQ(book.getKeyNames().size(), 6);
    EXPECT_EQ(gateway.connectionCount(), 0);
}

// A damaged registry file: named, left as it is, and nothing sent, since neither the
// address book nor the install directory with its product file can be read.
TEST_F(ZelvanoSend, ADamagedRegistryFileIsNamedAndNothingIsSent) {
    PutDamagedHive();
    // A send to the developers needs no address book but still looks for the install directory, so
    // it has to stop too. QStringList is written out because the loop cannot deduce a type from
    // nested braces.
    for (const QStringList& arguments : {QStringList{"--to", "Мама", "x"}, QStringList{"--developers", "x"}}) {
        const Finished run = send(viaFake() + arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Файл реестра ") + Registry::hivePath(RootKey::CurrentUser) +
                                       QStringLiteral(" повреждён")))
            << run.err.toStdString();
    }
    EXPECT_EQ(FileBytes(Registry::hivePath(RootKey::CurrentUser)), kDamagedHiveBytes);
    EXPECT_EQ(gateway.connectionCount(), 0);
}
