// The options' "Шлюзы" tab: the user's gateways with their states, their secrets, the
// folder and the shipped examples, worked as a user does.

#include "support/GatewayFiles.h"
#include "support/MainWindowFixture.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

namespace {

const QByteArray kReady = R"({"id": 101, "name": "Открытый", "url": "https://a.test/send?to={number}&t={text}"})";
const QByteArray kKeyed = R"({"id": 102, "name": "С ключом", "url": "https://b.test/send",
    "basic_auth": ["{secret:user}", "{secret:password}"], "form": [["To", "{number}"], ["Body", "{text}"]]})";
const QByteArray kBroken = "{\"id\": 103,\n  \"name\": }";

}  // namespace

class GatewaysTabTest : public MainWindowTest {
protected:
    // Starts the window and shows the tab, as a user does.
    void openTab() {
        start();
        select(QStringLiteral("Настройки"));
        auto* tabs = control<QTabWidget>("pcOptions");
        tabs->setCurrentIndex(tabs->count() - 1);
        idle();
    }

    QTreeWidget* list() const { return control<QTreeWidget>("lvGateways"); }

    // Each row's cells joined by "|".
    QStringList rows() const {
        QStringList texts;
        for (int row = 0; row < list()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list()->topLevelItem(row);
            texts.append(item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2));
        }
        return texts;
    }

    void selectRow(int row) {
        list()->setCurrentItem(list()->topLevelItem(row));
        idle();
    }

    void click(const char* button) {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
        idle();
    }

    // Opens the examples' menu and chooses the item of that caption.
    void chooseExample(const QString& caption) {
        QMenu* menu = control<QMenu>("pmExamples");
        emit menu->aboutToShow();
        for (QAction* item : menu->actions())
            if (item->text() == caption) {
                item->trigger();
                idle();
                return;
            }
        FAIL() << "no example " << caption.toStdString();
    }

    QString gatewayFile(const QString& name) const { return hives.gatewaysDir() + QLatin1Char('/') + name; }
};

TEST_F(GatewaysTabTest, ListsEachGatewayWithItsStateAndTheKeysDialogStoresTheSecrets) {
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("a.json"), kReady);
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("b.json"), kKeyed);
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("c.json"), kBroken);
    platform.keyring.values.insert(QStringLiteral("gateway/102/user"), QStringLiteral("ivan"));
    openTab();

    EXPECT_EQ(control<QTabWidget>("pcOptions")->tabText(3), QStringLiteral("Шлюзы"));
    ASSERT_EQ(rows().size(), 3);
    EXPECT_EQ(rows()[0], QStringLiteral("101|Открытый|готов"));
    EXPECT_EQ(rows()[1], QStringLiteral("102|С ключом|нет ключа: password"));
    EXPECT_TRUE(rows()[2].startsWith(QStringLiteral("—|c.json|ошибка: c.json, строка 2, столбец 11: ")))
        << rows()[2].toStdString();
    selectRow(2);
    EXPECT_FALSE(control<QPushButton>("sbKeys")->isEnabled());  // a broken file has no secrets to set
    EXPECT_TRUE(control<QLabel>("lGatewayState")->text().contains(QStringLiteral("строка 2, столбец 11")));
    selectRow(0);
    EXPECT_FALSE(control<QPushButton>("sbKeys")->isEnabled());  // it needs none

    selectRow(1);
    platform.secretPrompt.answer(QStringList{QString(), QStringLiteral("s3cret")});  // the user is left as it is
    click("sbKeys");
    ASSERT_EQ(platform.secretPrompt.asked.size(), 1);
    EXPECT_EQ(platform.secretPrompt.asked[0].gatewayName, QStringLiteral("С ключом"));
    EXPECT_EQ(platform.secretPrompt.asked[0].names, (QStringList{QStringLiteral("user"), QStringLiteral("password")}));
    EXPECT_EQ(platform.keyring.values.value(QStringLiteral("gateway/102/user")), QStringLiteral("ivan"));
    EXPECT_EQ(platform.keyring.values.value(QStringLiteral("gateway/102/password")), QStringLiteral("s3cret"));
    EXPECT_EQ(rows()[1], QStringLiteral("102|С ключом|готов"));
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// Without a keyring the tab says so once, and the secrets given live for this run.
TEST_F(GatewaysTabTest, WithoutAKeyringTheSecretsAreKeptForTheRunAndTheUserIsTold) {
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("b.json"), kKeyed);
    platform.keyring.down = true;
    openTab();
    selectRow(0);
    platform.secretPrompt.answer(QStringList{QStringLiteral("ivan"), QStringLiteral("s3cret")});
    click("sbKeys");

    EXPECT_EQ(rows(), QStringList{QStringLiteral("102|С ключом|готов")});
    ASSERT_EQ(platform.dialogs.shown.size(), 2);
    EXPECT_TRUE(platform.dialogs.shown[0].text.startsWith(QStringLiteral("Связка ключей рабочего стола недоступна")));
    EXPECT_EQ(platform.dialogs.shown[1].text,
              QStringLiteral("Связка ключей недоступна: ключи сохранены только до выхода из программы."));
    EXPECT_TRUE(platform.keyring.values.isEmpty());
}

TEST_F(GatewaysTabTest, TheFolderIsMadeAndOpenedAndReloadedOnRequest) {
    openTab();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(control<QLabel>("lGatewayState")->text().contains(QStringLiteral("нет файлов")));

    click("sbOpenFolder");
    EXPECT_TRUE(QFileInfo(hives.gatewaysDir()).isDir());
    ASSERT_EQ(platform.shell.opened.size(), 1);
    EXPECT_EQ(QUrl(platform.shell.opened[0]).toLocalFile(), hives.gatewaysDir());

    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("a.json"), kReady);
    EXPECT_TRUE(rows().isEmpty());  // until the user asks
    click("sbReload");
    EXPECT_EQ(rows(), QStringList{QStringLiteral("101|Открытый|готов")});
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// An example is copied into the folder and listed; a file of the user's of that name is
// never overwritten.
TEST_F(GatewaysTabTest, AnExampleIsCopiedInButNeverOverAFileOfTheUsers) {
    openTab();
    chooseExample(QStringLiteral("twilio.json"));
    const QString copy = gatewayFile(QStringLiteral("twilio.json"));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    QFile shipped(QStringLiteral(ZELVANO_SOURCE_DIR "/resources/gateways/twilio.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), shipped.readAll());
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(rows()[0].contains(QStringLiteral("нет ключ"))) << rows()[0].toStdString();
    ASSERT_EQ(platform.dialogs.shown.size(), 1);
    EXPECT_TRUE(platform.dialogs.shown[0].text.startsWith(QStringLiteral("Пример скопирован в ") + copy));

    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("twilio.json"), kReady);
    chooseExample(QStringLiteral("twilio.json"));
    ASSERT_EQ(platform.dialogs.errors.size(), 1);
    EXPECT_TRUE(platform.dialogs.errors[0].contains(QStringLiteral("уже есть")))
        << platform.dialogs.errors[0].toStdString();
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kReady);
}
