#include "gateways/GatewayCatalogue.h"
#include "gateways/GatewaySecrets.h"
#include "gateways/GatewayState.h"
#include "support/FailureOf.h"
#include "support/FakeKeyring.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray gatewayFile(int id, const char* name, const char* extra = "") {
    return QStringLiteral(R"({"id": %1, "name": "%2", "url": "https://gw.test/s?to={number}&m={text}"%3})")
        .arg(id)
        .arg(QString::fromUtf8(name), QString::fromUtf8(extra))
        .toUtf8();
}

class GatewayCatalogueTest : public testing::Test {
protected:
    void put(const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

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

    ASSERT_EQ(catalogue.entries().size(), 3);
    EXPECT_EQ(catalogue.entries().at(0).fileName, QStringLiteral("a.json"));
    EXPECT_FALSE(catalogue.entries().at(0).gateway);
    EXPECT_EQ(catalogue.entries().at(0).id, 101);  // claimed, so its entries can be told why
    EXPECT_EQ(catalogue.entries().at(0).problemText(),
              QStringLiteral("a.json, строка 3, столбец 9: здесь ожидалась строка в кавычках"));
    ASSERT_NE(catalogue.Find(102), nullptr);
    EXPECT_EQ(catalogue.Find(103)->name, QStringLiteral("Третий"));
    EXPECT_EQ(catalogue.Find(101), nullptr);
    EXPECT_EQ(catalogue.BrokenWithId(101), &catalogue.entries().at(0));

    FakeKeyring keyring;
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
    EXPECT_EQ(catalogue.BrokenWithId(150)->problemText(),
              QStringLiteral("one.json: номер 150 занят также шлюзом из two.json"));
}

TEST_F(GatewayCatalogueTest, LooksGatewaysUpByIdOrName) {
    put(QStringLiteral("a.json"), gatewayFile(101, "Мой Шлюз"));
    put(QStringLiteral("b.json"), gatewayFile(102, "Twin"));
    put(QStringLiteral("c.json"), gatewayFile(103, "twin"));
    put(QStringLiteral("d.json"), "{\"id\": 104}");
    const GatewayCatalogue catalogue = GatewayCatalogue::Load(dir.path());
    EXPECT_EQ(catalogue.Lookup(QStringLiteral("101")).id, 101);
    EXPECT_EQ(catalogue.Lookup(QStringLiteral("мой шлюз")).id, 101);
    EXPECT_EQ(FailureOf([&] { catalogue.Lookup(QStringLiteral("twin")); }),
              QStringLiteral("Шлюзов с именем «twin» несколько (102 и 103): укажите номер"));
    EXPECT_TRUE(
        FailureOf([&] {
            catalogue.Lookup(QStringLiteral("104"));
        }).startsWith(QStringLiteral("Шлюз 104 не загружен: d.json, строка 1, столбец 1: нет обязательного ключа")));
    EXPECT_EQ(FailureOf([&] { catalogue.Lookup(QStringLiteral("105")); }),
              QStringLiteral("Шлюза с номером 105 нет в ") + dir.path());
}

TEST_F(GatewayCatalogueTest, AMissingFolderIsAnEmptyCatalogue) {
    EXPECT_TRUE(GatewayCatalogue::Load(dir.filePath(QStringLiteral("none"))).entries().isEmpty());
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    EXPECT_EQ(GatewayCatalogue::DefaultFolder(), QStringLiteral("/tmp/xdg-test/zelvano/gateways"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(GatewayCatalogue::DefaultFolder().endsWith(QStringLiteral("/.config/zelvano/gateways")));
}
