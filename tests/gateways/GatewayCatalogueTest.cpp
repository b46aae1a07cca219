// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/GatewayCatalogue.h"
#include "gateways/GatewaySecrets.h"
#include "gateways/GatewayState.h"
#include "support/FailureOf.h"
#include "support/FakeKeyring.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The id is filled in first; name and extra then go in together in one pass, so a percent sign in
// either is left alone. Both are pasted in without JSON escaping: extra has to bring its own
// leading comma, and a quote in name would end the string early.
QByteArray gatewayFile(int id, const char* name, const char* extra = "") {
    return QStringLiteral(R"({"id": %1, "name": "%2", "url": "https://gw.test/s?to={number}&m={text}"%3})")
        .arg(id)
        .arg(QString::fromUtf8(name), QString::fromUtf8(extra))
        .toUtf8();
}

// GoogleTest builds a new fixture for each test, so files put by one test are not seen by the
// next.
class GatewayCatalogueTest : public testing::Test {
protected:
    // A failed ASSERT here leaves put() but not the test that called it. The file is closed, and
    // so flushed, when put() returns, which is why a Load right after it sees the whole content. A
    // name with a subfolder needs that folder to exist already.
    void put(const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Deletes the folder and its contents when the fixture is destroyed, so they have to be
    // deletable by then.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(GatewayCatalogueTest, ABrokenFileBesideGoodOnesStopsNothing) {
    put(QStringLiteral("b.json"), gatewayFile(102, "Второй"));
    put(QStringLiteral("a.json"), "{\"id\": 101,\n \"name\": \"Первый\",\n \"url\": 5}");
    put(QStringLiteral("c.json"),
        gatewayFile(103, "Третий", R"(, "headers": [["Authorization", "Bearer {secret:token}"]])"));
    put(QStringLiteral("notes.txt"), "not a gateway");
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(dir.path());

    // Three, not four: notes.txt does not end in .json. The entries come sorted by file name,
    // although b.json was written first, and the indexes below rely on that.
    ASSERT_EQ(catalogue.entries().size(), 3);
    EXPECT_EQ(catalogue.entries().at(0).fileName, QStringLiteral("a.json"));
    EXPECT_FALSE(catalogue.entries().at(0).gateway);
    EXPECT_EQ(catalogue.entries().at(0).id, 101);  // claimed, so its entries can be told why
    EXPECT_EQ(catalogue.entries().at(0).problemText(),
              QStringLiteral("a.json, строка 3, столбец 9: здесь ожидалась строка в кавычках"));
    ASSERT_NE(catalogue.Find(102), nullptr);
    EXPECT_EQ(catalogue.Find(103)->name, QStringLiteral("Третий"));
    EXPECT_EQ(catalogue.Find(101), nullptr);
    // Addresses are compared: BrokenWithId points into the list that entries() shows, not at a
    // copy of the entry.
    EXPECT_EQ(catalogue.BrokenWithId(101), &catalogue.entries().at(0));

    FakeKeyring keyring;
    // No secret is stored in the keyring, so c.json, whose header uses {secret:token}, is the one
    // that lacks a key, while b.json needs none and is ready.
    GatewaySecrets secrets({.keyring = &keyring});
    const QStringList states = {StateOf(catalogue.entries().at(0), secrets).text,
                                StateOf(catalogue.entries().at(1), secrets).text,
                                StateOf(catalogue.entries().at(2), secrets).text};
    EXPECT_EQ(states, (QStringList{QStringLiteral("ошибка: ") + catalogue.entries().at(0).problemText(),
                                   QStringLiteral("готов"), QStringLiteral("нет ключа: token")}));
}

TEST_F(GatewayCatalogueTest, TwoFilesClaimingOneIdAreBothRefused) {
    put(QStringLiteral("one.json"), gatewayFile(150, "Один"));
    put(QStringLiteral("two.json"), gatewayFile(150, "Два"));
    put(QStringLiteral("three.json"), gatewayFile(151, "Три"));
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(dir.path());
    EXPECT_EQ(catalogue.Find(150), nullptr);
    EXPECT_NE(catalogue.Find(151), nullptr);
    // Of the two refused files BrokenWithId gives the first in name order, one.json, and its
    // message names the other claimant.
    EXPECT_EQ(catalogue.BrokenWithId(150)->problemText(),
              QStringLiteral("one.json: номер 150 занят также шлюзом из two.json"));
}

// A broken file that names an id still claims it: the entries of that id may have
// been meant for it, so the good file of the id does not take their messages.
TEST_F(GatewayCatalogueTest, ABrokenFileClaimingAnIdRefusesTheGoodOneToo) {
    put(QStringLiteral("new.json"), "{\"id\": 150,\n \"name\": \"Новый\", \"url\": 5}");
    put(QStringLiteral("old.json"), gatewayFile(150, "Старый"));
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(dir.path());
    EXPECT_EQ(catalogue.Find(150), nullptr);
    ASSERT_EQ(catalogue.entries().size(), 2);
    // Columns count characters, not bytes: the five Cyrillic letters of the name take ten bytes in
    // UTF-8, yet the 5 is at column 26, not 31.
    EXPECT_EQ(catalogue.entries().at(0).problemText(),
              QStringLiteral("new.json, строка 2, столбец 26: здесь ожидалась строка в кавычках"));
    EXPECT_EQ(catalogue.entries().at(1).problemText(),
              QStringLiteral("old.json: номер 150 занят также шлюзом из new.json (файл с ошибкой)"));
    // Lookup passes on the real mistake in new.json, which is what has to be corrected before
    // old.json can be used again.
    EXPECT_TRUE(FailureOf([&] {
                    catalogue.Lookup(QStringLiteral("150"));
                }).startsWith(QStringLiteral("Шлюз 150 не загружен: new.json, строка 2")));
}

// Whatever is named *.json is listed: what is no file it can read is broken with the
// reason, and the catalogue never waits on it.
TEST_F(GatewayCatalogueTest, ListsWhatIsNoReadableFileAsBroken) {
    put(QStringLiteral("good.json"), gatewayFile(101, "Хороший"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.json")));
    // The first argument is the target, the second the link. Nothing named "gone" is created, so
    // the link leads nowhere.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling.json"))));
    // A link to itself: following it can't end, and the system gives up with an error.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop.json")), dir.filePath(QStringLiteral("loop.json"))));
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a loader that simply opened it would hang the test. Mode 0600 rules out missing
    // rights as the reason for refusal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.json"))).constData(), 0600), 0);
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(dir.path());
    // A readable file adds its bare name and a broken one its message, so a single comparison
    // checks both the order and the outcome.
    QStringList problems;
    for (const GatewayFileEntry& entry : catalogue.entries())
        problems.append(entry.gateway ? entry.fileName : entry.problemText());
    EXPECT_EQ(problems, (QStringList{
                            QStringLiteral("dangling.json: ссылка ведёт к несуществующему «%1»")
                                .arg(dir.filePath(QStringLiteral("gone"))),
                            QStringLiteral("folder.json: это папка, а не файл"),
                            QStringLiteral("good.json"),
                            QStringLiteral("loop.json: ссылки на него замыкаются в круг"),
                            QStringLiteral("pipe.json: это не обычный файл, а канал, устройство или сокет"),
                        }));
    // Broken entries are the files' own problems and do not count as a failure to read the folder.
    EXPECT_TRUE(catalogue.folderProblem().isEmpty());
}

// A gateway looked for and not found names the broken files that may hold it: those
// whose id could not be read, or, for a name, every broken one.
TEST_F(GatewayCatalogueTest, AGatewayNotFoundNamesTheBrokenFilesThatMayHoldIt) {
    put(QStringLiteral("good.json"), gatewayFile(101, "Хороший"));
    // The comma before the brace is a syntax error, so the 140 in the text does not count as a
    // claimed id. That is why the file is offered below as a possible home of the gateway.
    put(QStringLiteral("typo.json"), "{\"id\": 140, \"name\": \"Опечатка\",}");
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(dir.path());
    // Taken from the catalogue and reused in the expected texts, so the parser's exact wording is
    // not fixed here. Index 1 because good.json sorts first.
    const QString typo = catalogue.entries().at(1).problemText();
    ASSERT_TRUE(typo.startsWith(QStringLiteral("typo.json, строка 1"))) << typo.toStdString();
    EXPECT_EQ(catalogue.missingText(140), QStringLiteral("Шлюза с номером 140 нет в папке %1; возможно, он в файле с "
                                                         "ошибкой: %2")
                                              .arg(dir.path(), typo));
    EXPECT_EQ(
        FailureOf([&] { catalogue.Lookup(QStringLiteral("Опечатка")); }),
        QStringLiteral("Шлюза «Опечатка» нет в папке %1; возможно, он в файле с ошибкой: %2").arg(dir.path(), typo));
}

TEST_F(GatewayCatalogueTest, AFolderThatCannotBeReadIsNamedWithTheReason) {
    put(QStringLiteral("file"), "not a folder");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop")), dir.filePath(QStringLiteral("loop"))));
    struct Case {
        QString folder;
        QString reason;
    };
    QList<Case> cases = {{dir.filePath(QStringLiteral("file")), QStringLiteral("это не папка")},
                         {dir.filePath(QStringLiteral("loop")), QStringLiteral("ссылки на него замыкаются в круг")}};
    // The system's administrator reads every folder.
    if (::geteuid() != 0) {
        // The file goes in before the rights are cut: with write permission alone the owner can
        // neither list the folder nor create anything in it.
        const QString locked = dir.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        put(QStringLiteral("locked/a.json"), gatewayFile(101, "Хороший"));
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        cases.append({locked, QStringLiteral("нет прав на чтение")});
    }
    for (const Case& c : cases) {
        const GatewayCatalogue catalogue = GatewayCatalogue::Load(c.folder);
        const QString problem = QStringLiteral("не удаётся прочитать папку шлюзов %1: %2").arg(c.folder, c.reason);
        EXPECT_TRUE(catalogue.entries().isEmpty());
        // Standing alone, the message starts with a capital; after "Шлюз 101 не загружен: " it
        // keeps the small letter. mid(1) drops the small one so that the capital can replace it.
        EXPECT_EQ(catalogue.folderProblem(), QStringLiteral("Н") + problem.mid(1));
        EXPECT_EQ(FailureOf([&] { catalogue.Lookup(QStringLiteral("101")); }),
                  QStringLiteral("Шлюз 101 не загружен: ") + problem);
        EXPECT_EQ(FailureOf([&] { catalogue.Lookup(QStringLiteral("Хороший")); }),
                  QStringLiteral("Шлюз «Хороший» не загружен: ") + problem);
        EXPECT_EQ(catalogue.missingText(101), QStringLiteral("Шлюз 101 не загружен: ") + problem);
    }
    // Without these rights the temporary folder could not be emptied and removed. The loop above
    // uses EXPECT, which does not leave the test, so a failed check still gets here. Where
    // "locked" was not made, the call fails and its result is ignored.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A file's name and what it holds reach the list and the terminal as one line of
// text that does nothing but show.
TEST_F(GatewayCatalogueTest, AProblemIsOneLineWithItsControlCharactersEscaped) {
    put(QStringLiteral("evil\x1b]0;owned\x07\r\n131  Фальшивый — готов.json"), "{\"id\": 130, \"x\\u001b[2J\": 1}");
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(dir.path());
    ASSERT_EQ(catalogue.entries().size(), 1);
    EXPECT_EQ(catalogue.entries().at(0).problemText(),
              QStringLiteral("evil\\x1b]0;owned\\x07\\x0d\\x0a131  Фальшивый — готов.json, строка 1, столбец 27: "
                             "неизвестный ключ «x\\x1b[2J»; допустимы: ") +
                  GatewayFileKeys().join(QStringLiteral(", ")))
        << catalogue.entries().at(0).problemText().toStdString();
}

TEST_F(GatewayCatalogueTest, LooksGatewaysUpByIdOrName) {
    put(QStringLiteral("a.json"), gatewayFile(101, "Мой Шлюз"));
    put(QStringLiteral("b.json"), gatewayFile(102, "Twin"));
    put(QStringLiteral("c.json"), gatewayFile(103, "twin"));
    put(QStringLiteral("d.json"), "{\"id\": 104}");
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(dir.path());
    EXPECT_EQ(catalogue.Lookup(QStringLiteral("101")).id, 101);
    // Names match regardless of case, Cyrillic included. That is also why "Twin" and "twin"
    // collide below, and even an exact spelling does not choose between them.
    EXPECT_EQ(catalogue.Lookup(QStringLiteral("мой шлюз")).id, 101);
    EXPECT_EQ(FailureOf([&] { catalogue.Lookup(QStringLiteral("twin")); }),
              QStringLiteral("Шлюзов с именем «twin» несколько (102 и 103): укажите номер"));
    EXPECT_TRUE(
        FailureOf([&] {
            catalogue.Lookup(QStringLiteral("104"));
        }).startsWith(QStringLiteral("Шлюз 104 не загружен: d.json, строка 1, столбец 1: нет обязательного ключа")));
    // d.json is broken too, but its id was read as 104, so it can't hold 105 and the message does
    // not suggest it.
    EXPECT_EQ(FailureOf([&] { catalogue.Lookup(QStringLiteral("105")); }),
              QStringLiteral("Шлюза с номером 105 нет в папке ") + dir.path());
}

TEST_F(GatewayCatalogueTest, AMissingFolderIsAnEmptyCatalogue) {
    EXPECT_TRUE(GatewayCatalogue::Load(dir.filePath(QStringLiteral("none"))).entries().isEmpty());
    // The variable belongs to the whole process. It is unset again both to keep it from later
    // tests and to check the fallback under the home folder.
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    EXPECT_EQ(GatewayCatalogue::DefaultFolder(), QStringLiteral("/tmp/xdg-test/zelvano/gateways"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(GatewayCatalogue::DefaultFolder().endsWith(QStringLiteral("/.config/zelvano/gateways")));
}
