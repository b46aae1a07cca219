// SPDX-License-Identifier: GPL-3.0-or-later
// zelvano-send to several recipients, as whole processes: the built-in gateways'
// hosts reached through the loopback fake as the proxy, the outbox and the sent log
// in the temporary install directory.

#include "support/FakeGateway.h"
#include "support/RunProgram.h"
#include "support/TempHives.h"

#include "dispatch/Outbox.h"
#include "platform/Cp1251.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the sender as a child process and checks it from outside, by exit code, both output
// streams, the requests that reached the fake, the sent log and the outbox file. The fixture first
// fills temporary settings with two groups and three address book entries; a test then scripts
// replies if it needs a refusal or silence, starts the program and reads back what it left.
// Without a script the fake answers with success. Several tests start the program more than once
// over the same install directory, so the outbox carries state from one run to the next.
const FakeGateway::Reply kRefused{"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\nboom"};

// GoogleTest builds a fresh fixture for each test, so settings, outbox, log and request history
// start anew. Within one test they accumulate over all its runs, and the counts below include
// earlier runs.
class ZelvanoSendMany : public testing::Test {
protected:
    // The members are constructed before this body runs, so the temporary hives are in place when
    // the first key is opened. The checks are EXPECT because an ASSERT returns from its function
    // and does not compile in a constructor.
    ZelvanoSendMany() {
        Registry settings;
        EXPECT_TRUE(settings.openKey(QStringLiteral("\\SOFTWARE\\Zelvano"), true));
        settings.writeString(QStringLiteral("InstallDir"), hives.installDir());
        settings.writeInteger(QStringLiteral("LogFile"), 1);
        Registry groups;
        EXPECT_TRUE(groups.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\Groups"), true));
        groups.writeString(QStringLiteral("101"), QStringLiteral("Друзья"));
        groups.writeString(QStringLiteral("102"), QStringLiteral("Работа"));
        putEntry(QStringLiteral("Анна"), QStringLiteral("70001111111"), QStringLiteral("101"));
        // Борис is in both groups, listed with 102 first: 101 gives Анна and Борис, 102 gives
        // Борис and Вера. The expected orders and duplicate counts in the tests rest on this.
        putEntry(QStringLiteral("Борис"), QStringLiteral("70002222222"), QStringLiteral("102,101"));
        putEntry(QStringLiteral("Вера"), QStringLiteral("70003333333"), QStringLiteral("102"));
    }

    // The name is the last part of the key path, so it identifies the entry. A failed ASSERT here
    // leaves only this function, and the constructor goes on to the next entry.
    static void putEntry(const QString& name, const QString& phone, const QString& groups) {
        Registry entry;
        ASSERT_TRUE(entry.openKey(QStringLiteral("\\SOFTWARE\\Zelvano\\AddressBook\\") + name, true));
        entry.writeString(QStringLiteral("Phone"), phone);
        entry.writeInteger(QStringLiteral("Operator"), 1);
        entry.writeString(QStringLiteral("Groups"), groups);
    }

    QStringList viaFake() const {
        return {QStringLiteral("--proxy"), QStringLiteral("127.0.0.1:%1").arg(gateway.port())};
    }
    // Puts the proxy options ahead of the test's own arguments, which keeps the built-in gateways'
    // traffic on the loopback fake. It returns after the program has ended, so it does not suit a
    // test that must act during a post.
    FinishedProgram send(const QStringList& arguments) const {
        return RunProgram(QStringLiteral(ZELVANO_SEND_PATH), viaFake() + arguments);
    }
    // A log that cannot be opened reads as an empty string, so a missing log shows up as zero rows
    // in the tests that count line ends.
    QString sentLog() const {
        QFile file(hives.installDir() + QStringLiteral("/Data/Sent.log"));
        return file.open(QIODevice::ReadOnly) ? Cp1251::toUnicode(file.readAll()) : QString();
    }
    QString outboxPath() const { return hives.installDir() + QStringLiteral("/Data/Outbox.db"); }
    // The number each request went to, in order.
    QStringList numbersPosted(int count) {
        QStringList numbers;
        for (const FakeGateway::Request& request : gateway.requests(count)) {
            // Skips the three characters of the field name and takes 11, the length of numbers
            // such as 70001111111. Longer numbers, or a gateway with another field name, need
            // their own check on the request bytes.
            const qsizetype at = request.bytes.indexOf("To=");
            numbers << QString::fromLatin1(request.bytes.mid(at + 3, 11));
        }
        return numbers;
    }

    TempHives hives;
    FakeGateway gateway;
};

// Dropping empty parts keeps the final newline from counting as an extra line. The tab that ends a
// line with no reason stays, so expected strings must include it.
QStringList linesOf(const QString& out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

}  // namespace

// A group and a number typed in, which has no entry: one failing in the middle does
// not stop the others; a line each, the log holds the sent ones, exit 1.
TEST_F(ZelvanoSendMany, OneFailingInTheMiddleStopsNoOther) {
    // The replies are used in order of arrival, so the refusal falls to the second recipient,
    // Борис. The group is typed in lower case though stored as Друзья, which also checks that case
    // is ignored.
    gateway.script({FakeGateway::ok(), kRefused, FakeGateway::ok()});
    const FinishedProgram run = send({"--group", "друзья", "--operator", "1", "--number", "70004444444", "Привет"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("sent\tАнна\t70001111111\t"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("failed\tБорис\t70002222222\t"))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("500"))) << lines.at(1).toStdString();
    // With no address book entry the number stands in for the name, so it appears twice here and
    // in the log row below.
    EXPECT_EQ(lines.at(2), QStringLiteral("sent\t70004444444\t70004444444\t"));
    // Борис's number is among the posts although his send failed: the 500 came from the gateway,
    // and the third post still followed it.
    EXPECT_EQ(numbersPosted(3), QStringList({"70001111111", "70002222222", "70004444444"}));

    const QString log = sentLog();
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("%Анна (70001111111)%Привет\r\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("%70004444444 (70004444444)%Привет\r\n"))) << log.toStdString();
}

// Every recipient sent: exit 0; the same number twice through one gateway goes once.
// --json writes an object a line.
TEST_F(ZelvanoSendMany, JsonLinesAndNoDuplicate) {
    const FinishedProgram run =
        send({"--json", "--to", "Вера", "--group", "102", "--operator", "1", "--number", "70003333333", "x"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    const QStringList names = {QStringLiteral("Вера"), QStringLiteral("Борис")};
    for (int i = 0; i < 2; ++i) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(lines.at(i).toUtf8(), &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << lines.at(i).toStdString();
        EXPECT_EQ(object.value(QStringLiteral("outcome")).toString(), QStringLiteral("sent"));
        EXPECT_EQ(object.value(QStringLiteral("name")).toString(), names.at(i));
        EXPECT_EQ(object.value(QStringLiteral("reason")).toString(), QString());
    }
    // The notice about skipped repeats goes to standard error, which leaves standard output with
    // nothing but JSON lines for a reader to parse.
    EXPECT_TRUE(run.err.contains(QStringLiteral("Повторы пропущены"))) << run.err.toStdString();
    EXPECT_EQ(gateway.requests(2).size(), 2);
}

// A recipient that cannot be read refuses the whole send with where it is: exit 2,
// nothing sent, nothing queued.
TEST_F(ZelvanoSendMany, ABadRecipientRefusesTheWholeSend) {
    QTemporaryDir folder;
    const QString list = folder.filePath(QStringLiteral("list.txt"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# друзья\nАнна\n70005555555\t1\nГеннадий\n70006666666\t1\n");
    }
    const QString withNul = folder.filePath(QStringLiteral("nul.txt"));
    {
        QFile file(withNul);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An array, not a pointer, so that sizeof counts past the NUL inside the name; the 1 taken
        // off is the terminator. A write that stopped at the first NUL would lose the rest of the
        // name, which the message must show with the NUL as \x00.
        static const char kList[] = "Анна\nГен\0надий\n";
        file.write(kList, sizeof kList - 1);
    }
    // Each case pairs arguments with a piece of the message expected on standard error. Most put a
    // valid recipient beside the bad one, to show that the good one is held back too. The device
    // file never ends, so that case passes only if reading stops at a limit. The last case has a
    // good group and a text that the encoding cannot hold.
    const struct {
        QStringList arguments;
        QString says;
    } cases[] = {
        {{"--recipients", list, "x"}, list + QStringLiteral(":4: В записной книжке нет абонента «Геннадий»")},
        {{"--recipients", folder.path(), "x"}, QStringLiteral("это папка, а не файл")},
        {{"--recipients", "/dev/zero", "x"}, QStringLiteral("«/dev/zero»: больше 16 МБ")},
        {{"--recipients", folder.filePath(QStringLiteral("missing.txt")), "x"},
         QStringLiteral("missing.txt»: нет такого файла или папки\n")},
        {{"--recipients", withNul, "x"},
         withNul + QStringLiteral(":2: В записной книжке нет абонента «Ген\\x00надий»\n")},
        {{"--to", "Анна", "--group", "Семья", "x"}, QStringLiteral("В записной книжке нет группы «Семья»")},
        {{"--to", "Анна", "--to", "Анна\\x", "x"}, QStringLiteral("обратную косую черту")},
        {{"--to", "Анна", "--operator", "1", "--number", "80001234567", "x"}, QStringLiteral("начинаться с цифры 7")},
        {{"--group", "Друзья", "--operator", "9", "--number", "70001234567", "x"},
         QStringLiteral("начинаться с цифры 0")},
        {{"--group", "Друзья", "смайлик 🙂"}, QStringLiteral("Windows-1251")},
    };
    for (const auto& c : cases) {
        const FinishedProgram run = send(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.says.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // Checked once after the loop, since both would keep a trace of any case that connected or
    // queued something.
    EXPECT_EQ(gateway.connectionCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(outboxPath()));
}

// The list on standard input, with blank lines and comments.
TEST_F(ZelvanoSendMany, RecipientsFromStandardInput) {
    const FinishedProgram run = RunProgram(
        QStringLiteral("/bin/sh"),
        {"-c", "printf '# list\\n\\nАнна\\n70007777777\\t1\\n' | exec \"$0\" --proxy 127.0.0.1:$1 --recipients - x",
         QStringLiteral(ZELVANO_SEND_PATH), QString::number(gateway.port())});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(linesOf(run.out), QStringList({"sent\tАнна\t70001111111\t", "sent\t70007777777\t70007777777\t"}));
}

// A gateway of the user's among the recipients needs its key before anything is
// queued: without it nothing is queued or sent (exit 1); with it, the post carries it.
TEST_F(ZelvanoSendMany, AUsersGatewayHasItsKeyBeforeAnythingIsQueued) {
    ASSERT_TRUE(QDir().mkpath(hives.gatewaysDir()));
    {
        QFile file(hives.gatewaysDir() + QStringLiteral("/mine.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"id": 130, "name": "Мой шлюз", "url": "http://gw.test/send?to={number}&m={text}&k={secret:token}"})");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the session bus at a socket path in the temporary directory where this test creates
    // nothing, so a key kept in the desktop session of whoever runs the tests cannot turn up in
    // the first run.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=%1/no-bus").arg(hives.path()));
    // Both runs share these arguments, so the environment alone makes the difference. Анна goes
    // through a built-in gateway that needs no such key, and she is held back as well when the
    // other recipient's key is missing.
    const QStringList arguments = viaFake() << "--to"
                                            << "Анна"
                                            << "--gateway"
                                            << "мой шлюз"
                                            << "--number"
                                            << "4915112345678"
                                            << "Hallo";

    const FinishedProgram missing = RunProgram(QStringLiteral(ZELVANO_SEND_PATH), arguments, environment);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.endsWith(QStringLiteral("Для шлюза «Мой шлюз» не задан ключ «token»\n")))
        << missing.err.toStdString();
    EXPECT_EQ(gateway.connectionCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(outboxPath()));

    environment.insert(QStringLiteral("ZELVANO_SECRET_TOKEN"), QStringLiteral("T0KEN"));
    const FinishedProgram run = RunProgram(QStringLiteral(ZELVANO_SEND_PATH), arguments, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(linesOf(run.out), QStringList({"sent\tАнна\t70001111111\t", "sent\t4915112345678\t4915112345678\t"}));
    // The second request is the one to the user's gateway. Using value() gives empty bytes if it
    // never came, so the check below fails instead of reading past the list.
    const QByteArray request = gateway.requests(2).value(1).bytes;
    // The closing space ends the address in the HTTP request line, so the match proves that
    // nothing follows the key.
    EXPECT_TRUE(request.contains("/send?to=4915112345678&m=Hallo&k=T0KEN ")) << request.constData();
}

// A standard output that takes nothing stops the send after the first outcome: nobody
// would hear of the others, which stay queued.
TEST_F(ZelvanoSendMany, AStandardOutputThatTakesNothingStopsTheSend) {
    // Writes to /dev/full fail as on a full disk. Only standard output is redirected, so the
    // complaint can still be read from standard error.
    const FinishedProgram run = RunProgram(QStringLiteral("/bin/sh"),
                                           {"-c", "exec \"$0\" --proxy 127.0.0.1:$1 --group 101 --to Вера x >/dev/full",
                                            QStringLiteral(ZELVANO_SEND_PATH), QString::number(gateway.port())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Не удалось записать в стандартный вывод «sent\\x09Анна")))
        << run.err.toStdString();
    EXPECT_EQ(gateway.requests().size(), 1);
    // A second run with a working output lists the outbox. Анна is absent because her message did
    // go out; only the report of it was lost.
    EXPECT_EQ(linesOf(send({"--outbox"}).out),
              QStringList({"queued\tБорис\t70002222222\t", "queued\tВера\t70003333333\t"}));
}

// SIGTERM during a post stops as Esc does: that post is uncertain (its request went
// out), the rest stay queued, and no row is left posting. --outbox lists them;
// --resume sends the queued ones, and only those.
TEST_F(ZelvanoSendMany, ASignalStopsTheSendAndResumeFinishesIt) {
    gateway.script({{"", false}});  // takes the first request and never answers
    QProcess process;
    // Started directly so that the test can signal it during the post. The 60 second read timeout
    // is longer than the 10 seconds allowed for the exit below, so it cannot be what ends the
    // post.
    process.start(QStringLiteral(ZELVANO_SEND_PATH), viaFake() << "--read-timeout"
                                                               << "60"
                                                               << "--group"
                                                               << "Друзья"
                                                               << "--to"
                                                               << "Вера"
                                                               << "x");
    // The signal must wait until the request has arrived; sent earlier, it could find Анна still
    // queued and not uncertain.
    ASSERT_EQ(gateway.requests(1).size(), 1);
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10'000));
    // A normal exit shows that the program handled the signal and finished its own shutdown, where
    // the default action would have killed it.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << process.readAllStandardError().constData();
    const QStringList stopped = linesOf(QString::fromUtf8(process.readAllStandardOutput()));
    ASSERT_EQ(stopped.size(), 3);
    EXPECT_TRUE(stopped.at(0).startsWith(QStringLiteral("uncertain\tАнна\t70001111111\t")))
        << stopped.at(0).toStdString();
    EXPECT_EQ(stopped.mid(1), QStringList({"queued\tБорис\t70002222222\t", "queued\tВера\t70003333333\t"}));
    EXPECT_EQ(Outbox(outboxPath()).Counts().posting, 0);

    const FinishedProgram listed = send({"--outbox"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The stored rows must give the same lines that the stopped run printed, including the reason
    // after the uncertain one.
    EXPECT_EQ(linesOf(listed.out), stopped);

    const FinishedProgram resumed = send({"--resume"});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_EQ(linesOf(resumed.out), QStringList({"sent\tБорис\t70002222222\t", "sent\tВера\t70003333333\t"}));
    // The history spans both runs: the first number is from the stopped one, the other two from
    // the resume. Анна's number appears once, so her uncertain message was not posted again, which
    // could have delivered it twice.
    EXPECT_EQ(numbersPosted(3), QStringList({"70001111111", "70002222222", "70003333333"}));
    EXPECT_EQ(sentLog().count(QStringLiteral("\r\n")), 2);

    const FinishedProgram after = send({"--json", "--outbox"});
    ASSERT_EQ(linesOf(after.out).size(), 1) << after.out.toStdString();
    // The whole output can be parsed as one document because the line count above is exactly one.
    EXPECT_EQ(QJsonDocument::fromJson(after.out.toUtf8()).object().value(QStringLiteral("outcome")).toString(),
              QStringLiteral("uncertain"));
}
