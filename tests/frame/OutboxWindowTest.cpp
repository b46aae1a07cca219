// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/GroupMembership.h"
#include "dispatch/Outbox.h"
#include "frame/OutboxOffer.h"
#include "frame/OutboxOutcomeModel.h"
#include "frame/OutboxProgressDialog.h"
#include "platform/registry/SettingsKey.h"
#include "settings/UnitOptions.h"
#include "support/AddressBookWindow.h"
#include "support/FakeGateway.h"
#include "support/GatewayFiles.h"
#include "support/PaintCounter.h"
#include "support/TypeText.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

const QString kAnna = QStringLiteral("Анна");
const QString kBoris = QStringLiteral("Борис");
const QString kVera = QStringLiteral("Вера");
const QByteArray kRefusal = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found";

// The visible top-level widget of this type and name, if one is shown.
template <typename T>
T* shownWindow(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(top); found && found->isVisible() && found->objectName() == name)
            return found;
    return nullptr;
}

}  // namespace

// The window sending one message to several recipients through the outbox, against the
// loopback gateway: every recipient's entry goes through the same built-in gateway, so
// the posts go one at a time in the order chosen.
class OutboxWindowTest : public AddressBookWindowTest {
protected:
    OutboxWindowTest() {
        platform.network.port = gateway.port();
        putEntry(kAnna, QStringLiteral("70000000001"), 1);
        putEntry(kBoris, QStringLiteral("70000000002"), 1);
        putEntry(kVera, QStringLiteral("70000000003"), 1);
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [this] {
            if (!steps.isEmpty() && steps.first()()) steps.removeFirst();
        });
    }

    static void storeOptions(bool logFile, bool clearAfterSend) {
        Registry settings;
        ASSERT_TRUE(settings.openKey(kSettingsKey, true));
        settings.writeBool(kLogFileValue, logFile);
        settings.writeBool(kClearAfterSendValue, clearAfterSend);
    }

    // The three rows chosen in the address book with Ctrl+click, "Написать выбранным (3)"
    // from the list's menu, and the message typed.
    TFrmMain& composeToThree() {
        TFrmMain& w = openBook();
        clickRow(kAnna);
        for (const QString& name : {kBoris, kVera}) {
            const QModelIndex item = row(name);
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list()->visualRect(item).center());
        }
        const QPoint at = list()->visualRect(row(kBoris)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list()->viewport(), &event);
        idle();
        QMenu* menu = control<QMenu>("pmAddressBook");
        EXPECT_EQ(menu->actions().value(0)->text(), QStringLiteral("Написать выбранным (3)"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().value(0)).center());
        idle();
        control<TMemo>("mMsg")->setFocus();
        TypeText(control<TMemo>("mMsg"), QStringLiteral("Привет"));
        idle();
        return w;
    }

    // While the program waits in its dialogs, the steps run in turn from a timer: each
    // is tried every 20 ms until it says it is done.
    void meanwhile(QList<std::function<bool()>> script) {
        steps = std::move(script);
        driver.start();
    }

    // Starts the window as start() does, where the outbox's offer comes at once: the
    // window is active only once the scripted steps have answered its dialogs.
    void startToOffer() {
        install();
        window = std::make_unique<TFrmMain>(platform.services());
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([this] { return steps.isEmpty(); }, 10000));
        idle();
    }

    static OutboxProgressDialog* progress() {
        return shownWindow<OutboxProgressDialog>(QStringLiteral("OutboxProgress"));
    }
    // The progress dialog once its run has ended.
    static OutboxProgressDialog* ended() {
        OutboxProgressDialog* d = progress();
        return d && ControlOf<QPushButton>(*d, QStringLiteral("bClose"))->isVisible() ? d : nullptr;
    }
    static QStringList lines(const OutboxProgressDialog& d) {
        QStringList texts;
        for (int row = 0; row < d.outcomes().rowCount(); ++row) texts.append(d.outcomes().index(row).data().toString());
        return texts;
    }
    static QString countText(const OutboxProgressDialog& d) {
        return ControlOf<QLabel>(d, QStringLiteral("lbCount"))->text();
    }
    static void click(const QWidget& dialog, const char* button) {
        QTest::mouseClick(ControlOf<QPushButton>(dialog, QString::fromLatin1(button)), Qt::LeftButton);
    }
    // A step that answers the start-up offer with the button, keeping its text.
    static std::function<bool()> answerOffer(QString& offer, const char* button) {
        return [&offer, button] {
            auto* box = shownWindow<QMessageBox>(QStringLiteral("OutboxOffer"));
            if (!box) return false;
            offer = box->text();
            click(*box, button);
            return true;
        };
    }
    // A step that closes the progress dialog once its run has ended, keeping its lines.
    static std::function<bool()> closeWhenEnded(QStringList& after) {
        return [&after] {
            OutboxProgressDialog* d = ended();
            if (!d) return false;
            after = lines(*d);
            click(*d, "bClose");
            return true;
        };
    }

    // Presses Ctrl+Enter in the message box; returns once the progress dialog is closed.
    void pressSend() {
        QTest::keyClick(control<TMemo>("mMsg"), Qt::Key_Return, Qt::ControlModifier);
        idle();
    }

    QByteArray logContents() const {
        QFile file(hives.installDir() + QStringLiteral("/Data/Sent.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The numbers of the posts the gateway received, in order.
    QStringList postedNumbers(int count) {
        QStringList numbers;
        for (const FakeGateway::Request& r : gateway.requests(count)) {
            const qsizetype at = r.bytes.indexOf("To=");
            numbers.append(QString::fromLatin1(r.bytes.mid(at + 3, 11)));
        }
        return numbers;
    }
    OutboxCounts outboxCounts() const { return Outbox(Outbox::PathIn(hives.installDir())).Counts(); }

    // An outbox left by an earlier run: the message to the three queued, and the post
    // to Анна under way when the program stopped.
    void leaveOutbox() const {
        ASSERT_TRUE(QDir().mkpath(hives.installDir() + QStringLiteral("/Data")));
        Outbox box(Outbox::PathIn(hives.installDir()));
        box.Enqueue({{kAnna, QStringLiteral("70000000001"), 1},
                     {kBoris, QStringLiteral("70000000002"), 1},
                     {kVera, QStringLiteral("70000000003"), 1}},
                    QStringLiteral("Привет"), true);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const std::optional<OutboxRow> first = box.NextDue(now, {});
        ASSERT_TRUE(first && first->name == kAnna);
        ASSERT_TRUE(box.MarkPosting(first->id, now));
    }

    FakeGateway gateway;
    QTimer driver;
    QList<std::function<bool()>> steps;
};

// One refusal in the middle: the others are sent, each outcome listed as it comes;
// the message stays until "Повторить неотправленные" has it sent to the last one too,
// and the sent log holds a line per recipient who got it.
TEST_F(OutboxWindowTest, ThreeRecipientsEachGetTheirOutcome) {
    storeOptions(true, true);
    TFrmMain& w = composeToThree();
    EXPECT_EQ(control<QLabel>("stName")->text(), QStringLiteral("Анна, Борис и ещё 1"));
    EXPECT_EQ(control<QLabel>("stNum")->text(), QStringLiteral("3 адресата"));
    gateway.script({FakeGateway::ok(), {kRefusal}, FakeGateway::ok()});

    QStringList first, second;
    QString firstCount, secondCount, boxAfterFirst;
    QByteArray logAfterFirst;
    bool modalToTheWindow = false;
    meanwhile({[&] {
                   OutboxProgressDialog* d = ended();
                   if (!d) return false;
                   modalToTheWindow = d->parentWidget() == &w && d->windowModality() == Qt::WindowModal;
                   first = lines(*d);
                   firstCount = countText(*d);
                   boxAfterFirst = control<TMemo>("mMsg")->Text();
                   logAfterFirst = logContents();
                   gateway.script({FakeGateway::ok()});
                   click(*d, "bRetry");
                   return true;
               },
               [&] {
                   OutboxProgressDialog* d = ended();
                   if (!d) return false;
                   second = lines(*d);
                   secondCount = countText(*d);
                   click(*d, "bClose");
                   return true;
               }});
    pressSend();

    EXPECT_TRUE(modalToTheWindow);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0], QStringLiteral("Анна (70000000001) — отправлено"));
    EXPECT_TRUE(first[1].startsWith(QStringLiteral("Борис (70000000002) — не отправлено: "))) << first[1].toStdString();
    EXPECT_EQ(first[2], QStringLiteral("Вера (70000000003) — отправлено"));
    EXPECT_EQ(firstCount, QStringLiteral("Отправлено 2 из 3"));
    EXPECT_EQ(boxAfterFirst, QStringLiteral("Привет"));
    EXPECT_EQ(logAfterFirst.count("\r\n"), 2);
    EXPECT_TRUE(logAfterFirst.contains("70000000001") && logAfterFirst.contains("70000000003"));

    EXPECT_EQ(second[1], QStringLiteral("Борис (70000000002) — отправлено"));
    EXPECT_EQ(secondCount, QStringLiteral("Отправлено 3 из 3"));
    EXPECT_EQ(postedNumbers(4), (QStringList{QStringLiteral("70000000001"), QStringLiteral("70000000002"),
                                             QStringLiteral("70000000003"), QStringLiteral("70000000002")}));
    EXPECT_EQ(logContents().count("\r\n"), 3);
    EXPECT_TRUE(control<TMemo>("mMsg")->Text().isEmpty());
    EXPECT_EQ(outboxCounts().sent, 3);
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// Esc while the gateway holds a reply back: that post is aborted and its fate is
// unknown; the recipient after it is never posted to and stays queued. The next start
// offers what is left.
TEST_F(OutboxWindowTest, EscMidwayLeavesThatOneUncertainAndTheRestQueued) {
    storeOptions(true, true);
    composeToThree();
    control<QCheckBox>("cbInetDisconnect")->setChecked(true);
    gateway.script({FakeGateway::ok(), {"", false}});

    QStringList after;
    bool windowPainted = false;
    meanwhile({[&] {
                   OutboxProgressDialog* d = progress();
                   if (!d || gateway.requests(0).size() < 2) return false;
                   // The window behind repaints while the post hangs.
                   const PaintCounter painted(window.get());
                   window->update();
                   windowPainted = QTest::qWaitFor([&] { return painted.paints > 0; }, 2000);
                   QTest::keyClick(d, Qt::Key_Escape);
                   return true;
               },
               [&] {
                   OutboxProgressDialog* d = ended();
                   if (!d) return false;
                   after = lines(*d);
                   click(*d, "bClose");
                   return true;
               }});
    pressSend();

    EXPECT_TRUE(windowPainted);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0], QStringLiteral("Анна (70000000001) — отправлено"));
    EXPECT_TRUE(after[1].startsWith(QStringLiteral("Борис (70000000002) — неизвестно, дошло ли: ")))
        << after[1].toStdString();
    EXPECT_EQ(after[2], QStringLiteral("Вера (70000000003) — в очереди"));
    EXPECT_TRUE(gateway.closedByClient(1));
    EXPECT_EQ(gateway.requests(0).size(), 2);
    const OutboxCounts counts = outboxCounts();
    EXPECT_EQ(counts.sent, 1);
    EXPECT_EQ(counts.uncertain, 1);
    EXPECT_EQ(counts.queued, 1);
    EXPECT_EQ(control<TMemo>("mMsg")->Text(), QStringLiteral("Привет"));
    EXPECT_EQ(platform.dialUp.hangUps, 1);

    window.reset();
    QString offer;
    meanwhile({answerOffer(offer, "bShow"), closeWhenEnded(after)});
    startToOffer();
    EXPECT_EQ(offer,
              QStringLiteral("В очереди 2 сообщения, в том числе 1 с неизвестной судьбой. Продолжить отправку?"));
    EXPECT_EQ(after.size(), 2);
    EXPECT_EQ(gateway.requests(0).size(), 2);
}

TEST(OutboxOfferTextTest, TheNounAgreesWithTheCountAndNoUncertainIsNotMentioned) {
    const struct {
        int waiting;
        int uncertain;
        const char* text;
    } cases[] = {
        {1, 0, "В очереди 1 сообщение. Продолжить отправку?"},
        {3, 1, "В очереди 3 сообщения, в том числе 1 с неизвестной судьбой. Продолжить отправку?"},
        {12, 12, "В очереди 12 сообщений, в том числе 12 с неизвестной судьбой. Продолжить отправку?"},
        {21, 0, "В очереди 21 сообщение. Продолжить отправку?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutboxOfferText(c.waiting, c.uncertain), QString::fromUtf8(c.text)) << c.waiting;
}

// A program stopped mid-post left the outbox: at start that post becomes one of unknown
// fate, and continuing sends the queued ones only.
TEST_F(OutboxWindowTest, AtStartTheQueuedAreOfferedAndContinuingSendsThemOnly) {
    storeOptions(true, false);
    leaveOutbox();
    QString offer;
    QStringList after;
    meanwhile({answerOffer(offer, "bContinue"), closeWhenEnded(after)});
    startToOffer();

    EXPECT_EQ(offer,
              QStringLiteral("В очереди 3 сообщения, в том числе 1 с неизвестной судьбой. Продолжить отправку?"));
    EXPECT_EQ(after, (QStringList{QStringLiteral("Борис (70000000002) — отправлено"),
                                  QStringLiteral("Вера (70000000003) — отправлено")}));
    EXPECT_EQ(postedNumbers(2), (QStringList{QStringLiteral("70000000002"), QStringLiteral("70000000003")}));
    const OutboxCounts counts = outboxCounts();
    EXPECT_EQ(counts.sent, 2);
    EXPECT_EQ(counts.uncertain, 1);
    EXPECT_EQ(counts.queued, 0);
    EXPECT_EQ(logContents().count("\r\n"), 2);
}

// Discarding deletes the queued rows at once, the ones of unknown fate only when the
// user says so again.
TEST_F(OutboxWindowTest, DiscardingAsksAgainForTheUncertain) {
    for (const ModalResult answer : {ModalResult::No, ModalResult::Yes}) {
        SCOPED_TRACE(answer == ModalResult::Yes ? "yes" : "no");
        if (QFile::exists(Outbox::PathIn(hives.installDir())))
            Outbox(Outbox::PathIn(hives.installDir())).Discard({OutboxState::Sent, OutboxState::Uncertain});
        leaveOutbox();
        platform.dialogs.answer(answer);
        QString offer;
        meanwhile({answerOffer(offer, "bDiscard")});
        startToOffer();
        window.reset();
        ASSERT_EQ(platform.dialogs.shown.size(), 1);
        EXPECT_EQ(platform.dialogs.shown[0].buttons, MsgDlgBtn::Yes | MsgDlgBtn::No);
        platform.dialogs.shown.clear();
        const OutboxCounts counts = outboxCounts();
        EXPECT_EQ(counts.queued, 0);
        EXPECT_EQ(counts.uncertain, answer == ModalResult::Yes ? 0 : 1);
        EXPECT_EQ(gateway.connectionCount(), 0);
    }
}

// The tree's menu on a group writes to its members; a group with none offers it disabled.
TEST_F(OutboxWindowTest, AGroupsMenuWritesToItsMembers) {
    {
        Registry groups;
        ASSERT_TRUE(groups.openKey(kSettingsKey + QStringLiteral("\\Groups"), true));
        groups.writeString(QStringLiteral("101"), QStringLiteral("Семья"));
        groups.writeString(QStringLiteral("102"), QStringLiteral("Работа"));
    }
    for (const QString& member : {kAnna, kVera}) {
        Registry entry;
        ASSERT_TRUE(entry.openKey(AddressBookEntryKey(member), true));
        entry.writeString(kGroupsValue, QStringLiteral("101"));
    }
    TFrmMain& w = start();
    const auto menuOn = [&](const QString& caption) {
        auto* tree = control<QTreeWidget>("TreeView");
        const QPoint at = tree->visualItemRect(node(caption)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        idle();
        return control<QMenu>("pmGroup")->actions().value(0);
    };

    // The Menu key, as the window system sends it to the tree with the focus: at its
    // current node.
    const auto menuKeyOn = [&](const QString& caption) {
        auto* tree = control<QTreeWidget>("TreeView");
        tree->setFocus();
        tree->setCurrentItem(node(caption));
        idle();
        const QPoint at = tree->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, tree->mapToGlobal(at));
        QApplication::sendEvent(tree, &event);
        idle();
        return control<QMenu>("pmGroup")->actions().value(0);
    };

    QAction* byKey = menuKeyOn(QStringLiteral("Работа"));
    ASSERT_NE(byKey, nullptr);
    EXPECT_EQ(byKey->text(), QStringLiteral("Написать группе «Работа» (0)"));
    control<QMenu>("pmGroup")->close();

    QAction* none = menuOn(QStringLiteral("Работа"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("Написать группе «Работа» (0)"));
    EXPECT_FALSE(none->isEnabled());
    control<QMenu>("pmGroup")->close();

    QAction* family = menuOn(QStringLiteral("Семья"));
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->text(), QStringLiteral("Написать группе «Семья» (2)"));
    family->trigger();
    control<QMenu>("pmGroup")->close();
    idle();
    QStringList names;
    for (const Recipient& r : w.newMessagePage().recipients()) names.append(r.name);
    EXPECT_EQ(names, (QStringList{kAnna, kVera}));  // in the list's order
    EXPECT_EQ(control<QLabel>("stNum")->text(), QStringLiteral("2 адресата"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral(".:Zelvano:. - Написать новое"));
}

// An entry that cannot be read is the error box, and nothing is chosen.
TEST_F(OutboxWindowTest, AnEntryThatCannotBeReadChoosesNothing) {
    {
        Registry broken;
        ASSERT_TRUE(broken.openKey(AddressBookEntryKey(kBoris), true));
        broken.writeString(kOperatorValue, QStringLiteral("не число"));
    }
    TFrmMain& w = start();
    emit w.addressBookPage().writeToChosen({kAnna, kBoris, kVera});
    idle();
    EXPECT_EQ(platform.dialogs.errors.size(), 1);
    EXPECT_TRUE(w.newMessagePage().recipients().isEmpty());
    EXPECT_TRUE(control<QLabel>("stName")->text().isEmpty());
}

// Through a user's gateway the secret is asked for once, before anything is queued or
// posted, and every recipient's post carries it; a secret the user does not give is
// the error box, and nothing is queued or posted.
TEST_F(OutboxWindowTest, AUsersGatewaysSecretIsAskedForOnceBeforeAnyPost) {
    FakeGateway https{{.tls = FakeGateway::Tls::Trusted}};
    platform.network.port = https.port();
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("bearer.json"),
                     R"({"id": 130, "name": "Мой шлюз", "url": "https://gateway.test/v1/send",
                         "headers": [["Authorization", "Bearer {secret:token}"]],
                         "json": {"to": "+{number}", "text": "{text}"},
                         "success": {"json": {"/status": "OK"}}, "error": {"json": "/message"},
                         "ca_file": ")" ZELVANO_TEST_TLS_DIR R"(/test-ca.pem"})");
    putEntry(kAnna, QStringLiteral("79210000001"), 130);
    putEntry(kBoris, QStringLiteral("79210000002"), 130);
    platform.keyring.down = true;
    const QByteArray ok =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 16\r\n\r\n"
        "{\"status\": \"OK\"}";
    https.script({{ok}, {ok}});

    platform.secretPrompt.answer(std::nullopt);  // the user cancels
    platform.secretPrompt.answer(QStringList{QStringLiteral("T0KEN")});
    TFrmMain& w = start();
    emit w.addressBookPage().writeToChosen({kAnna, kBoris});
    idle();
    control<TMemo>("mMsg")->setFocus();
    TypeText(control<TMemo>("mMsg"), QStringLiteral("Привет"));
    idle();
    pressSend();
    EXPECT_EQ(platform.dialogs.errors, QStringList{QStringLiteral("Для шлюза «Мой шлюз» не задан ключ «token».")});
    EXPECT_EQ(https.connectionCount(), 0);
    EXPECT_EQ(outboxCounts().total(), 0);

    QStringList after;
    meanwhile({[&] {
        OutboxProgressDialog* d = ended();
        if (!d) return false;
        after = lines(*d);
        click(*d, "bClose");
        return true;
    }});
    pressSend();
    EXPECT_EQ(after, (QStringList{QStringLiteral("Анна (79210000001) — отправлено"),
                                  QStringLiteral("Борис (79210000002) — отправлено")}));
    EXPECT_EQ(platform.secretPrompt.asked.size(), 2);
    const QList<FakeGateway::Request> posts = https.requests(2);
    ASSERT_EQ(posts.size(), 2);
    for (const FakeGateway::Request& post : posts)
        EXPECT_TRUE(post.bytes.contains("\r\nAuthorization: Bearer T0KEN\r\n"));
    EXPECT_TRUE(posts[1].bytes.endsWith(R"({"to":"+79210000002","text":"Привет"})")) << posts[1].bytes.constData();
}
