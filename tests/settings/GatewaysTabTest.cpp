// SPDX-License-Identifier: GPL-3.0-or-later
// The options' "Шлюзы" tab: the user's gateways with their states, their secrets, the
// folder and the shipped examples, worked as a user does.

#include "support/GatewayFiles.h"
#include "support/MainWindowFixture.h"
#include "support/TooltipOn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>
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
    const SecretRequest& request = platform.secretPrompt.asked[0].request;
    EXPECT_TRUE(request.fields[0].set);  // so the dialog offers to keep it by an empty field
    EXPECT_FALSE(request.fields[1].set);
    EXPECT_EQ(request.keeping, SecretRequest::Keeping::Keyring);
    EXPECT_EQ(platform.keyring.values.value(QStringLiteral("gateway/102/user")), QStringLiteral("ivan"));
    EXPECT_EQ(platform.keyring.values.value(QStringLiteral("gateway/102/password")), QStringLiteral("s3cret"));
    EXPECT_EQ(rows()[1], QStringLiteral("102|С ключом|готов"));
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// Without a keyring the tab says so in a line of its own, in the program's words with
// the service's details in its tooltip; the keys dialog says the secrets are kept for
// this run, which they are, and no box repeats it.
TEST_F(GatewaysTabTest, WithoutAKeyringTheSecretsAreKeptForTheRunAndTheUserIsTold) {
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("b.json"), kKeyed);
    platform.keyring.down = true;
    openTab();
    const auto* line = control<QLabel>("lKeyringState");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("Связка ключей рабочего стола недоступна: ключи своих шлюзов хранятся "
                                           "только до выхода из программы."));
    EXPECT_EQ(TooltipOn(control<QLabel>("lKeyringState"), line->rect().center()), FakeKeyring::kDown.details);

    selectRow(0);
    platform.secretPrompt.answer(QStringList{QStringLiteral("ivan"), QStringLiteral("s3cret")});
    click("sbKeys");
    ASSERT_EQ(platform.secretPrompt.asked.size(), 1);
    const SecretRequest& request = platform.secretPrompt.asked[0].request;
    EXPECT_EQ(request.keeping, SecretRequest::Keeping::ThisRun);
    ASSERT_TRUE(request.keyringProblem);
    EXPECT_EQ(request.keyringProblem->details, FakeKeyring::kDown.details);

    EXPECT_EQ(rows(), QStringList{QStringLiteral("102|С ключом|готов")});
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
    EXPECT_TRUE(platform.keyring.values.isEmpty());
    EXPECT_EQ(platform.keyring.reads, 1);
}

// A keyring that answers but fails to keep the keys (or keeps nothing without an error)
// is told in one box, and the keys live for the run; the next keys dialog says so.
TEST_F(GatewaysTabTest, KeysTheKeyringFailsToKeepAreToldInOneBox) {
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("b.json"), kKeyed);
    openTab();
    EXPECT_FALSE(control<QLabel>("lKeyringState")->isVisible());
    selectRow(0);
    platform.keyring.dropsWrites = true;
    platform.secretPrompt.answer(QStringList{QStringLiteral("ivan"), QStringLiteral("s3cret")});
    click("sbKeys");

    const QString notice = QStringLiteral(
        "Связка ключей рабочего стола не сохранила ключ: ключи своих шлюзов "
        "хранятся только до выхода из программы.");
    ASSERT_EQ(platform.dialogs.shown.size(), 1);
    EXPECT_EQ(platform.dialogs.shown[0].text, notice);
    EXPECT_EQ(control<QLabel>("lKeyringState")->text(), notice);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("102|С ключом|готов")});

    platform.secretPrompt.answer(QStringList{QString(), QStringLiteral("other")});
    click("sbKeys");
    EXPECT_EQ(platform.secretPrompt.asked[1].request.keeping, SecretRequest::Keeping::ThisRun);
    EXPECT_TRUE(platform.secretPrompt.asked[1].request.fields[0].set);
    EXPECT_EQ(platform.dialogs.shown.size(), 1);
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

// Where the desktop has no program to open a folder with, the error box names the folder.
TEST_F(GatewaysTabTest, AFolderNoProgramOpensIsNamedInTheErrorBox) {
    platform.shell.opens = false;
    openTab();
    click("sbOpenFolder");
    ASSERT_EQ(platform.dialogs.errors.size(), 1);
    EXPECT_EQ(platform.dialogs.errors[0], QStringLiteral("Не удаётся открыть папку шлюзов «%1»: на рабочем столе нет "
                                                         "программы для просмотра папок.")
                                              .arg(hives.gatewaysDir()));
}

// "Обновить" keeps the gateway that was selected, wherever the new list puts it.
TEST_F(GatewaysTabTest, ReloadKeepsTheSelectedGateway) {
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("a.json"), kReady);
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("c.json"), kKeyed);
    openTab();
    selectRow(1);
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("b.json"), kBroken);
    click("sbReload");
    ASSERT_EQ(rows().size(), 3);
    ASSERT_NE(list()->currentItem(), nullptr);
    EXPECT_EQ(list()->currentItem()->text(1), QStringLiteral("С ключом"));
    EXPECT_TRUE(control<QPushButton>("sbKeys")->isEnabled());

    QFile::remove(gatewayFile(QStringLiteral("c.json")));  // gone: the row where it was
    click("sbReload");
    ASSERT_NE(list()->currentItem(), nullptr);
    EXPECT_EQ(list()->currentItem()->text(1), QStringLiteral("b.json"));
}

// A state too long for its column is elided, and its tooltip is the whole state; a
// text that fits has none.
TEST_F(GatewaysTabTest, AStateTooLongForItsColumnHasItsWholeTextAsTheTooltip) {
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("a.json"), kReady);
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("c.json"), kBroken);
    openTab();
    const QString state = list()->topLevelItem(1)->text(2);
    const QRect cell = list()
                           ->visualItemRect(list()->topLevelItem(1))
                           .intersected(QRect(list()->header()->sectionViewportPosition(2), 0,
                                              list()->header()->sectionSize(2), 100000));
    ASSERT_GT(list()->fontMetrics().horizontalAdvance(state), cell.width()) << "the state should not fit";
    EXPECT_EQ(TooltipOn(list()->viewport(), cell.center()), state);
    const QRect ready = list()
                            ->visualItemRect(list()->topLevelItem(0))
                            .intersected(QRect(list()->header()->sectionViewportPosition(2), 0,
                                               list()->header()->sectionSize(2), 100000));
    EXPECT_EQ(TooltipOn(list()->viewport(), ready.center()), QString());
}

// A gateways folder that cannot be read is named on the tab with the reason, never
// taken for an empty one. Its parent is a regular file, which stops root as well.
TEST_F(GatewaysTabTest, AFolderThatCannotBeReadIsNamedInTheState) {
    const QString parent = QFileInfo(hives.gatewaysDir()).path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(parent).path()));
    QFile notAFolder(parent);
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    openTab();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(control<QLabel>("lGatewayState")->text(),
              QStringLiteral("Не удаётся прочитать папку шлюзов %1: часть пути — не папка").arg(hives.gatewaysDir()));

    // Readable again, and empty: the state says so after "Обновить".
    ASSERT_TRUE(QFile::remove(parent));
    ASSERT_TRUE(QDir().mkpath(hives.gatewaysDir()));
    click("sbReload");
    EXPECT_TRUE(control<QLabel>("lGatewayState")->text().startsWith(QStringLiteral("В папке шлюзов нет файлов")));
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}
