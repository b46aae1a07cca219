// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/Recipient.h"
#include "dispatch/ProductSettings.h"
#include "platform/Cp1251.h"
#include "platform/registry/SettingsKey.h"
#include "settings/UnitOptions.h"
#include "support/AddressBookWindow.h"
#include "support/FakeGateway.h"
#include "support/PaintCounter.h"
#include "support/TypeText.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTcpServer>
#include <QTimer>

namespace {

const QString kSuccess = QStringLiteral("Сообщение отправлено успешно!");
const QString kFailure = QStringLiteral("Сообщение было отправлено с ошибками!");
const QString kMama = QStringLiteral("Мама");
const QString kDevelopers = QStringLiteral("Разработчикам");
const QByteArray kAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, application/vnd.ms-excel, "
    "application/msword, */*";
const QByteArray kUserAgent = "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)";

QByteArray latin1(const QString& text) { return text.toLatin1(); }

// A port on 127.0.0.1 that nothing listens on: a connection there is refused.
std::uint16_t refusingPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

}  // namespace

// The real window against the loopback gateway: every connection of the window goes
// to the gateway, wherever it was meant to go.
class SendActionTest : public AddressBookWindowTest {
protected:
    SendActionTest() {
        platform.network.port = gateway.port();
        store([this](Registry& settings) { settings.writeString(kInstallDirValue, hives.installDir()); });
    }

    // Writes into the settings key before the window starts.
    static void store(const std::function<void(Registry&)>& write) {
        Registry settings;
        ASSERT_TRUE(settings.openKey(kSettingsKey, true));
        write(settings);
    }
    static void storeOptions(bool logFile, bool clearAfterSend) {
        store([=](Registry& settings) {
            settings.writeBool(kLogFileValue, logFile);
            settings.writeBool(kClearAfterSendValue, clearAfterSend);
        });
    }
    void storeProxy() {
        store([this](Registry& settings) {
            settings.writeBool(kUseProxyValue, true);
            settings.writeString(kProxyIPValue, QStringLiteral("127.0.0.1"));
            settings.writeString(kProxyPortValue, QString::number(gateway.port()));
        });
    }
    void installProductFile(const QByteArray& contents) {
        QFile file(ProductSettingsFile(hives.installDir()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Presses Ctrl with the main Enter key, or the keypad's, on whatever has the focus.
    void pressSend(bool keypad = false) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        if (keypad)
            QTest::keyClick(target, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        else
            QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
        idle();
    }

    // The texts of the dialogs shown so far.
    QStringList dialogTexts() const {
        QStringList texts;
        for (const auto& shown : platform.dialogs.shown) texts.append(shown.text);
        return texts;
    }

    QString logPath() const { return hives.installDir() + QStringLiteral("/Data/Sent.log"); }
    QByteArray logContents() const {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The body of the n-th request the gateway received.
    QByteArray body(int n = 0) {
        const QByteArray request = gateway.requests(n + 1).value(n).bytes;
        return request.mid(request.indexOf("\r\n\r\n") + 4);
    }

    FakeGateway gateway;
};

TEST_F(SendActionTest, TheButtonAndTheHangUpBoxStandInTheMessageGroup) {
    TFrmMain& w = start();
    select(QStringLiteral("Написать новое"));
    struct Place {
        QWidget* control;
        QWidget* parent;
        QRect geometry;
    };
    const Place places[] = {
        {control<QFrame>("Panel19"), control<QGroupBox>("GroupBox2"), {244, 124, 81, 29}},
        {control<QToolButton>("RxSpeedButton2"), control<QFrame>("Panel19"), {2, 2, 77, 25}},
        {control<QCheckBox>("cbInetDisconnect"), control<QGroupBox>("GroupBox2"), {8, 132, 193, 17}}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.control->objectName().toStdString());
        EXPECT_EQ(p.control->parentWidget(), p.parent);
        EXPECT_EQ(p.control->geometry(), p.geometry);
    }
    EXPECT_EQ(control<QFrame>("Panel19")->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(control<QToolButton>("RxSpeedButton2")->autoRaise());
    EXPECT_EQ(control<QToolButton>("RxSpeedButton2")->defaultAction(), control<QAction>("aSendSMS"));
    EXPECT_EQ(control<QToolButton>("RxSpeedButton2")->text(), QStringLiteral("Отправить"));
    EXPECT_LE(control<QToolButton>("RxSpeedButton2")->sizeHint().width(),
              control<QToolButton>("RxSpeedButton2")->width());
    EXPECT_EQ(control<QCheckBox>("cbInetDisconnect")->text(), QStringLiteral("Отключиться после отправки"));
    // The caption is whole beside the box, in the window's font.
    QStyleOptionButton option;
    option.initFrom(control<QCheckBox>("cbInetDisconnect"));
    const QRect caption =
        w.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, control<QCheckBox>("cbInetDisconnect"));
    EXPECT_LE(control<QCheckBox>("cbInetDisconnect")
                  ->fontMetrics()
                  .horizontalAdvance(control<QCheckBox>("cbInetDisconnect")->text()),
              caption.width());
    EXPECT_FALSE(control<QCheckBox>("cbInetDisconnect")->isChecked());

    EXPECT_EQ(control<QAction>("aSendSMS")->text(), QStringLiteral("Отправить"));
    EXPECT_EQ(control<QAction>("aSendSMS")->statusTip(), QStringLiteral("Отправка сообщения"));
    EXPECT_EQ(control<QAction>("aSendSMS")->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}));
    EXPECT_FALSE(control<QAction>("aSendSMS")->isEnabled());

    // The hang-up box is not an option: checking it stores nothing, and the next start
    // has it unchecked again.
    Registry settings;
    ASSERT_TRUE(settings.openKeyReadOnly(kSettingsKey));
    const QStringList stored = settings.getValueNames();
    QTest::mouseClick(control<QCheckBox>("cbInetDisconnect"), Qt::LeftButton, {},
                      QPoint(6, control<QCheckBox>("cbInetDisconnect")->height() / 2));
    ASSERT_TRUE(control<QCheckBox>("cbInetDisconnect")->isChecked());
    EXPECT_EQ(settings.getValueNames(), stored);
    window.reset();
    EXPECT_FALSE(ControlOf<QCheckBox>(start().newMessagePage(), "cbInetDisconnect")->isChecked());
}

// Enabled exactly when a recipient is chosen and the message holds more than blanks
// and control characters; Ctrl+Enter on a disabled action sends nothing.
TEST_F(SendActionTest, TheActionWantsARecipientAndAMessageBeyondBlanks) {
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    struct Case {
        bool recipient;
        QString message;
        bool enabled;
    };
    const Case cases[] = {
        {false, QStringLiteral("Привет"), false},
        {true, QString(), false},
        {true, QStringLiteral(" \t \r\n  \r\n"), false},
        {true, QStringLiteral("\x01\x1f \x7f"), true},  // DEL is code 127, no blank
        {true, QStringLiteral("\r\n a \r\n"), true},
        {true, QStringLiteral("\u00a0"), true},  // the no-break space is code 160
    };
    start();
    select(QStringLiteral("Написать новое"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        if (c.recipient && control<QLabel>("stName")->text().isEmpty()) {
            openRecipientMenu();
            chooseFromMenu(kMama);
        }
        control<TMemo>("mMsg")->SetText(c.message);
        control<TMemo>("mMsg")->setFocus();
        idle();
        EXPECT_EQ(control<QAction>("aSendSMS")->isEnabled(), c.enabled);
        EXPECT_EQ(control<QToolButton>("RxSpeedButton2")->isEnabled(), c.enabled);
        if (!c.enabled) pressSend();
    }
    EXPECT_EQ(gateway.connectionCount(), 0);
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
}

// A direct connection to the host of the install directory's product file; the body
// carries the trimmed message and the length of the text as typed.
TEST_F(SendActionTest, ASendPostsTheTrimmedMessageToTheGatewayHostAndSaysSo) {
    installProductFile("[Product]\r\nMtsSpbHost=sms.spb.example\r\n");
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    compose(kMama, QStringLiteral("  Привет "));
    ASSERT_EQ(QApplication::focusWidget(), control<TMemo>("mMsg"));
    pressSend();

    const QByteArray request = gateway.requests().value(0).bytes;
    EXPECT_TRUE(request.startsWith("POST /sms/sent.html HTTP/1.0\r\nHost: sms.spb.example\r\n")) << request.constData();
    EXPECT_TRUE(request.contains("\r\nReferer: http://sms.spb.example/sms/\r\n"));
    EXPECT_TRUE(body().startsWith("To=70001234567&Msg=%CF%F0%E8%E2%E5%F2&count=9&SMSHour=")) << body().constData();
    const QList<NetworkEndpoint> asked = platform.network.asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].host, QStringLiteral("sms.spb.example"));
    EXPECT_EQ(asked[0].port, 80);

    ASSERT_EQ(platform.dialogs.shown.size(), 1);
    const ScriptedDialogs::Shown& shown = platform.dialogs.shown[0];
    EXPECT_EQ(shown.text, kSuccess);
    EXPECT_EQ(shown.kind, MsgDlgType::Information);
    EXPECT_EQ(shown.buttons, MsgDlgButtons(MsgDlgBtn::OK));
    EXPECT_EQ(shown.helpContext, 0);
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
    EXPECT_TRUE(control<QAction>("aSendSMS")->isEnabled());
    EXPECT_EQ(platform.dialUp.hangUps, 0);  // not asked for
    EXPECT_EQ(control<TMemo>("mMsg")->Text(), QStringLiteral("  Привет "));
}

// Every byte of the post, twice: the second send's header list starts empty again.
TEST_F(SendActionTest, MegafonMoscowsPostGoesOutByteForByte) {
    putEntry(QStringLiteral("Борис"), QStringLiteral("79161234567"), 7);
    compose(QStringLiteral("Борис"), QStringLiteral("Буду в 7."));
    pressSend();
    pressSend();

    const QByteArray host = latin1(ProductSettings::Defaults().MegafonMskHost);
    const QByteArray line =
        "prefix=7916&addr=1234567&mlength=%28%EC%E0%EA%F1%E8%EC%F3%EC+160+%F1%E8%EC%E2%EE%EB%EE%E2%29%3A"
        "&message=%C1%F3%E4%F3+%E2+7%2E&transliterate=on&messlen=9&send=%CE%F2%EF%F0%E0%E2%E8%F2%FC";
    const QByteArray expected =
        "POST /rus/sms.xpml HTTP/1.0\r\n"
        "Host: " +
        host +
        "\r\n"
        "Accept: " +
        kAccept +
        "\r\n"
        "Accept-Encoding: gzip, deflate\r\n"
        "Accept-Language: ru\r\n"
        "Referer: http://" +
        host +
        "/rus/sms.xpml\r\n"
        "User-Agent: " +
        kUserAgent +
        "\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
        QByteArray::number(line.size() + 2) +
        "\r\n"
        "Cookie: X=NOSESSION\r\n"
        "Proxy-Connection: Keep-Alive\r\n"
        "Pragma: no-cache\r\n"
        "\r\n" +
        line + "\r\n";
    const auto requests = gateway.requests(2);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].bytes, expected);
    EXPECT_EQ(requests[1].bytes, expected);
    EXPECT_EQ(dialogTexts(), (QStringList{kSuccess, kSuccess}));
}

// Through the stored proxy: the connection goes to the proxy and the request line
// carries the whole URL. The developers' entry sends to their number, never to stNum.
TEST_F(SendActionTest, TheDevelopersEntryThroughTheStoredProxy) {
    storeProxy();
    compose(kDevelopers, QStringLiteral("Спасибо!"));
    ASSERT_EQ(Tag(control<QLabel>("stName")), kDevelopersRecipient);
    control<QLabel>("stNum")->setText(QStringLiteral("70009999999"));  // whatever it shows
    pressSend();

    const ProductSettings product = ProductSettings::Defaults();
    const QByteArray host = latin1(product.MtsSpbHost);
    const QByteArray request = gateway.requests().value(0).bytes;
    EXPECT_TRUE(request.startsWith("POST http://" + host + "/sms/sent.html HTTP/1.0\r\nHost: " + host + "\r\n"))
        << request.constData();
    EXPECT_TRUE(body().startsWith("To=" + latin1(product.DevelopersNumber) + "&Msg=%D1%EF%E0%F1%E8%E1%EE%21&count=8&"))
        << body().constData();
    const QList<NetworkEndpoint> asked = platform.network.asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(asked[0].port, gateway.port());
    EXPECT_EQ(dialogTexts(), QStringList{kSuccess});
}

// Each way a post fails ends in the warning, after the hang-up when it is asked for;
// no log line is written and the message stays, whatever the options say.
TEST_F(SendActionTest, AFailedPostEndsInTheWarningAfterTheHangUp) {
    storeOptions(true, true);
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    compose(kMama, QStringLiteral("Привет"));
    control<QCheckBox>("cbInetDisconnect")->setChecked(true);
    QList<qsizetype> dialogsAtHangUp;
    platform.dialUp.onHangUp = [&] { dialogsAtHangUp.append(platform.dialogs.shown.size()); };

    struct Case {
        const char* what;
        QByteArray reply;  // empty: the connection is refused
    };
    const Case cases[] = {
        {"refused connection", {}},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: http://ok.example/sent.html\r\nContent-Length: 0\r\n\r\n"},
        {"404 with a body", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"},
        {"200 with Location", "HTTP/1.1 200 OK\r\nLocation: /elsewhere\r\nContent-Length: 2\r\n\r\nOK"},
        // The outcome is unknown, but a built-in gateway's warning stays the one text.
        {"a reply cut short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nOK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.dialogs.shown.clear();
        dialogsAtHangUp.clear();
        platform.network.port = c.reply.isEmpty() ? refusingPort() : gateway.port();
        if (!c.reply.isEmpty()) gateway.script({{c.reply}});
        pressSend();
        ASSERT_EQ(platform.dialogs.shown.size(), 1);
        EXPECT_EQ(platform.dialogs.shown[0].text, kFailure);
        EXPECT_EQ(platform.dialogs.shown[0].kind, MsgDlgType::Warning);
        EXPECT_EQ(platform.dialogs.shown[0].buttons, MsgDlgButtons(MsgDlgBtn::OK));
        EXPECT_EQ(dialogsAtHangUp, QList<qsizetype>{0});
        EXPECT_TRUE(control<QAction>("aSendSMS")->isEnabled());
        EXPECT_EQ(control<TMemo>("mMsg")->Text(), QStringLiteral("Привет"));
    }
    EXPECT_EQ(gateway.requests(4).size(), 4);
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// After a success: the hang-up before the dialog, then the log line with the text as
// typed and the clearing, each as the options say.
TEST_F(SendActionTest, ASuccessIsLoggedAndClearedAsTheOptionsSay) {
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "options on" : "options off");
        window.reset();
        QFile::remove(logPath());
        platform.dialogs.shown.clear();
        platform.dialUp.hangUps = 0;
        storeOptions(on, on);
        compose(kMama, QStringLiteral(" 50% скидка "));
        control<QCheckBox>("cbInetDisconnect")->setChecked(on);
        QList<qsizetype> dialogsAtHangUp;
        platform.dialUp.onHangUp = [&] { dialogsAtHangUp.append(platform.dialogs.shown.size()); };
        pressSend();

        EXPECT_EQ(dialogTexts(), QStringList{kSuccess});
        EXPECT_EQ(dialogsAtHangUp, on ? QList<qsizetype>{0} : QList<qsizetype>{});
        EXPECT_TRUE(platform.dialogs.errors.isEmpty());
        if (on) {
            const QByteArray log = logContents();
            EXPECT_TRUE(log.endsWith(Cp1251::fromUnicode(QStringLiteral("%Мама (70001234567)% 50% скидка \r\n"))))
                << log.constData();
            EXPECT_EQ(log.count("\r\n"), 1);
            EXPECT_TRUE(control<TMemo>("mMsg")->Text().isEmpty());
            EXPECT_EQ(panelTexts(),
                      (QStringList{QStringLiteral("Длина сообщения - 0"), QStringLiteral("Количество СМС - 0")}));
            EXPECT_FALSE(control<QAction>("aSendSMS")->isEnabled());  // nothing left to send
            EXPECT_FALSE(control<TMemo>("mMsg")->CanUndo());
        } else {
            EXPECT_FALSE(QFile::exists(logPath()));
            EXPECT_EQ(control<TMemo>("mMsg")->Text(), QStringLiteral(" 50% скидка "));
            EXPECT_TRUE(control<QAction>("aSendSMS")->isEnabled());
        }
    }
}

// The style sheet fetch after a post to MegaFon North-West goes out as a browser's
// would, and its failure does not make the send a failure.
TEST_F(SendActionTest, MegafonNorthWestsFollowUpFetchFailsWithoutHarm) {
    putEntry(QStringLiteral("Коля"), QStringLiteral("79210000000"), 6);
    compose(QStringLiteral("Коля"), QStringLiteral("a"));
    gateway.script({FakeGateway::ok(), {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\nboom"}});
    pressSend();

    const QByteArray host = latin1(ProductSettings::Defaults().MegafonNwHost);
    const auto requests = gateway.requests(2);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].bytes.startsWith("POST /cgi-bin/sms/smsgate HTTP/1.0\r\n"));
    EXPECT_TRUE(requests[0].bytes.endsWith("\r\n\r\ntll=%2B79210000000&txt=a&send=send\r\n"));
    EXPECT_EQ(requests[1].bytes,
              "GET /gsm.css HTTP/1.1\r\n"
              "Host: " +
                  host +
                  "\r\n"
                  "Accept: */*\r\n"
                  "Accept-Encoding: gzip, deflate\r\n"
                  "Accept-Language: ru\r\n"
                  "Referer: http://" +
                  host +
                  "/cgi-bin/sms/smsgate\r\n"
                  "User-Agent: " +
                  kUserAgent +
                  "\r\n"
                  "Content-Type: application/x-www-form-urlencoded\r\n"
                  "Proxy-Connection: Keep-Alive\r\n"
                  "\r\n");
    EXPECT_NE(requests[0].connection, requests[1].connection);
    EXPECT_EQ(dialogTexts(), QStringList{kSuccess});
}

// The entry is read when the message is sent: one deleted since it was picked is an
// error in the error box, with no outcome dialog, no hang-up and nothing sent, and it
// does not come back.
TEST_F(SendActionTest, ARecipientDeletedSincePickingIsAnErrorAndNothingIsSent) {
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    compose(kMama, QStringLiteral("Привет"));
    control<QCheckBox>("cbInetDisconnect")->setChecked(true);
    DeleteAddressBookEntry(kMama);
    pressSend();

    EXPECT_EQ(platform.dialogs.errors, QStringList{QStringLiteral("Invalid data type for 'Operator'")});
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
    EXPECT_EQ(platform.dialUp.hangUps, 0);
    EXPECT_EQ(gateway.connectionCount(), 0);
    EXPECT_TRUE(storedEntries().isEmpty());
    EXPECT_TRUE(control<QAction>("aSendSMS")->isEnabled());  // by its rule, at the next update
}

// A recipient no gateway serves is a failed send at once: nothing is posted.
TEST_F(SendActionTest, ARecipientNoGatewayServesFailsWithoutAPost) {
    putEntry(kMama, QStringLiteral("70001234567"), 15);
    compose(kMama, QStringLiteral("Привет"));
    control<QCheckBox>("cbInetDisconnect")->setChecked(true);
    QList<qsizetype> dialogsAtHangUp;
    platform.dialUp.onHangUp = [&] { dialogsAtHangUp.append(platform.dialogs.shown.size()); };
    pressSend();                           // code 15
    SetTag(control<QLabel>("stName"), 7);  // a kind that is neither an entry nor the developers
    pressSend();

    EXPECT_EQ(dialogTexts(), (QStringList{kFailure, kFailure}));
    EXPECT_EQ(dialogsAtHangUp, (QList<qsizetype>{0, 1}));
    EXPECT_EQ(gateway.connectionCount(), 0);
    EXPECT_TRUE(platform.network.asked().isEmpty());
    EXPECT_TRUE(control<QAction>("aSendSMS")->isEnabled());
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// A log that cannot be written does not undo a send that went out: the success stays
// the last word on the send, the error box tells about the file, the hang-up runs once
// and the message stays in the box for the user to keep.
TEST_F(SendActionTest, ALogThatCannotBeWrittenLeavesTheSuccessAndTheMessage) {
    storeOptions(true, true);
    ASSERT_TRUE(QDir().mkpath(logPath()));  // a folder where the log file should be
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    compose(kMama, QStringLiteral("Привет"));
    control<QCheckBox>("cbInetDisconnect")->setChecked(true);
    pressSend();

    EXPECT_EQ(gateway.requests().size(), 1);
    EXPECT_EQ(dialogTexts(), QStringList{kSuccess});
    EXPECT_EQ(platform.dialogs.errors,
              QStringList{QStringLiteral("Сообщение отправлено, но не записано в журнал: Cannot open file ") +
                          QDir::toNativeSeparators(logPath()) + QLatin1Char('.')});
    EXPECT_EQ(platform.dialUp.hangUps, 1);
    EXPECT_EQ(control<TMemo>("mMsg")->Text(), QStringLiteral("Привет"));
    EXPECT_TRUE(control<QAction>("aSendSMS")->isEnabled());
}

// A name with a character Windows-1251 lacks (stored by another program) is logged
// with "?" in its place: a message that went out is never reported as unsendable.
TEST_F(SendActionTest, ANameTheCodePageCannotHoldIsLoggedWithAQuestionMark) {
    storeOptions(true, false);
    putEntry(QStringLiteral("Мама年"), QStringLiteral("70001234567"), 1);
    compose(QStringLiteral("Мама年"), QStringLiteral("Привет"));
    pressSend();

    EXPECT_EQ(dialogTexts(), QStringList{kSuccess});
    EXPECT_TRUE(platform.dialogs.errors.isEmpty()) << platform.dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(logContents().endsWith(Cp1251::fromUnicode(QStringLiteral("%Мама? (70001234567)%Привет\r\n"))))
        << logContents().constData();
}

// A product file that was refused at start refuses every send: no host of it, and no
// built-in host in its place, gets the message.
TEST_F(SendActionTest, ARefusedProductFileRefusesTheSend) {
    installProductFile("[Product]\r\nMtsSpbHost=evil.example/x\r\n");
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    compose(kMama, QStringLiteral("Привет"));
    ASSERT_EQ(platform.dialogs.errors.size(), 1);  // at start
    pressSend();

    ASSERT_EQ(platform.dialogs.errors.size(), 2);
    EXPECT_TRUE(platform.dialogs.errors[1].startsWith(QStringLiteral("Сообщение не отправлено. В файле ")))
        << platform.dialogs.errors[1].toStdString();
    EXPECT_TRUE(platform.dialogs.errors[1].contains(QStringLiteral("MtsSpbHost")));
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
    EXPECT_EQ(gateway.connectionCount(), 0);
}

// Ctrl with either Enter key sends from every page, whatever has the focus there. The
// clearing zeroes the counters only where they are shown: the other pages' panels keep
// what they hold.
TEST_F(SendActionTest, CtrlEnterSendsFromEveryPage) {
    storeOptions(false, true);
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    compose(kMama, QString());
    struct Case {
        const char* node;
        bool keypad;
    };
    const Case cases[] = {{"Настройки", false},
                          {"Отправленные", true},
                          {"Записная книжка", false},
                          {"Zelvano", true},
                          {"Написать новое", true}};
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        control<TMemo>("mMsg")->SetText(QStringLiteral("Привет"));
        select(QString::fromUtf8(c.node));
        ASSERT_EQ(QApplication::focusWidget(), control<QTreeWidget>("TreeView"));
        const QStringList panels = panelTexts();
        pressSend(c.keypad);
        EXPECT_EQ(gateway.requests(++sent).size(), sent);
        EXPECT_TRUE(control<TMemo>("mMsg")->Text().isEmpty());
        if (control<QStackedWidget>("pcMain")->currentWidget() == control<QWidget>("tsNewSMS"))
            EXPECT_EQ(panelTexts(),
                      (QStringList{QStringLiteral("Длина сообщения - 0"), QStringLiteral("Количество СМС - 0")}));
        else
            EXPECT_EQ(panelTexts(), panels);
    }
    EXPECT_EQ(dialogTexts().count(kSuccess), sent);
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// While a slow gateway answers, the window keeps painting and shows the busy cursor,
// but no key, click or trigger reaches it, and no second send starts.
TEST_F(SendActionTest, TheWindowPaintsButTakesNoInputWhileTheGatewayIsSlow) {
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    TFrmMain& w = compose(kMama, QStringLiteral("Привет"));
    gateway.script({{FakeGateway::ok().bytes, true, 25}});  // about 1 s

    PaintCounter painted(&window->statusBar());
    int ticks = 0;
    bool busyCursor = false;
    bool enabledMeanwhile = false;
    QTimer meanwhile;
    meanwhile.setInterval(25);
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        if (platform.dialogs.shown.size() > 0 || gateway.requests(0).isEmpty()) return;  // not on the wire
        ++ticks;
        window->statusBar().update();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyCursor = busyCursor || (cursor && cursor->shape() == Qt::WaitCursor);
        enabledMeanwhile = enabledMeanwhile || control<QAction>("aSendSMS")->isEnabled();
        if (ticks != 3) return;
        QTest::keyClick(control<TMemo>("mMsg"), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(control<TMemo>("mMsg"), Qt::Key_A);
        QTest::mouseClick(control<QToolButton>("RxSpeedButton2"), Qt::LeftButton);
        control<QAction>("aSendSMS")->trigger();
    });
    meanwhile.start();
    pressSend();
    meanwhile.stop();

    EXPECT_GE(ticks, 10);
    EXPECT_GE(painted.paints, 5);
    EXPECT_TRUE(busyCursor);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(gateway.connectionCount(), 1);
    EXPECT_EQ(dialogTexts(), QStringList{kSuccess});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(control<TMemo>("mMsg")->Text(), QStringLiteral("Привет"));
}

// A gateway that takes the post and never answers: Esc, or the window's close box,
// stops the send at once. The post's connection is dropped, the hang-up runs as after
// any failure, the failure dialog gives the reason, nothing is logged and the message
// stays; after the close box the window closes once the dialog is answered.
TEST_F(SendActionTest, EscOrTheCloseBoxStopsASendToAStalledGateway) {
    storeOptions(true, true);
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    TFrmMain& w = compose(kMama, QStringLiteral("Привет"));
    control<QCheckBox>("cbInetDisconnect")->setChecked(true);
    QList<qsizetype> dialogsAtHangUp;
    platform.dialUp.onHangUp = [&] { dialogsAtHangUp.append(platform.dialogs.shown.size()); };

    struct Case {
        const char* what;
        std::function<void()> stop;
        bool closes;
    };
    const Case cases[] = {
        {"Esc in the message box", [this] { QTest::keyClick(control<TMemo>("mMsg"), Qt::Key_Escape); }, false},
        {"the close box", [&w] { w.close(); }, true},
    };
    for (int connection = 0; const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.dialogs.shown.clear();
        dialogsAtHangUp.clear();
        gateway.script({{"", false}});
        QTimer stalled;
        stalled.setInterval(20);
        QObject::connect(&stalled, &QTimer::timeout, [&] {
            if (gateway.requests(0).size() <= connection) return;  // not on the wire yet
            stalled.stop();
            c.stop();
        });
        stalled.start();
        pressSend();
        stalled.stop();

        EXPECT_TRUE(gateway.closedByClient(connection));
        ASSERT_EQ(platform.dialogs.shown.size(), 1);
        EXPECT_EQ(platform.dialogs.shown[0].text, kFailure + QStringLiteral("\nОтправка прервана"));
        EXPECT_EQ(platform.dialogs.shown[0].kind, MsgDlgType::Warning);
        EXPECT_EQ(dialogsAtHangUp, QList<qsizetype>{0});
        EXPECT_EQ(control<TMemo>("mMsg")->Text(), QStringLiteral("Привет"));
        EXPECT_FALSE(QFile::exists(logPath()));
        EXPECT_EQ(w.isVisible(), !c.closes);
        if (!c.closes) EXPECT_TRUE(control<QAction>("aSendSMS")->isEnabled());
        ++connection;
    }
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
}

// While the post is on the wire the status bar says so and how to stop it, over the
// panels of whichever page is shown (a screen reader reads the same); once the
// outcome is known, before the hang-up and the dialog, the page's panels are back as
// they were, after a success as after a stopped send.
TEST_F(SendActionTest, TheStatusBarSaysASendIsUnderWayUntilItsOutcome) {
    storeOptions(false, false);
    putEntry(kMama, QStringLiteral("70001234567"), 1);
    compose(kMama, QStringLiteral("Привет"));
    control<QCheckBox>("cbInetDisconnect")->setChecked(true);
    const QString underWay = QStringLiteral("Отправка… Esc — прервать");
    TStatusBar& bar = window->statusBar();
    TStatusBar showingUnderWay;  // a bar like the window's that shows only that text
    showingUnderWay.resize(bar.size());
    showingUnderWay.showMessage(underWay);
    const auto drawn = [](TStatusBar& bar) { return bar.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage expectedMeanwhile = drawn(showingUnderWay);
    const auto read = [&bar] {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&bar);
        QStringList texts;
        for (int i = 0; i < reader->childCount(); ++i) texts.append(reader->child(i)->text(QAccessible::Name));
        return texts;
    };

    struct Case {
        const char* node;
        bool stop;  // Esc while the gateway holds the reply back
    };
    const Case cases[] = {{"Написать новое", false}, {"Записная книжка", true}, {"Отправленные", false}};
    for (int connection = 0; const Case& c : cases) {
        SCOPED_TRACE(c.node);
        select(QString::fromUtf8(c.node));
        platform.dialogs.shown.clear();  // the sent page's, without a log file
        const QStringList panels = panelTexts();
        const QImage before = drawn(bar);
        gateway.script(
            {c.stop ? FakeGateway::Reply{"", false} : FakeGateway::Reply{FakeGateway::ok().bytes, true, 25}});
        QStringList readMeanwhile;
        QImage drawnMeanwhile;
        QTimer meanwhile;
        meanwhile.setInterval(20);
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            if (gateway.requests(0).size() <= connection || !drawnMeanwhile.isNull()) return;  // not on the wire
            readMeanwhile = read();
            drawnMeanwhile = drawn(bar);
            if (c.stop) QTest::keyClick(window.get(), Qt::Key_Escape);
        });
        QStringList panelsAtHangUp;
        QImage drawnAtHangUp;
        platform.dialUp.onHangUp = [&] {
            panelsAtHangUp = read();
            drawnAtHangUp = drawn(bar);
        };
        meanwhile.start();
        pressSend();
        meanwhile.stop();

        ASSERT_EQ(dialogTexts().size(), 1) << dialogTexts().join('|').toStdString();
        EXPECT_EQ(platform.dialogs.shown[0].text.startsWith(kSuccess), !c.stop);
        EXPECT_EQ(readMeanwhile, QStringList{underWay});
        EXPECT_EQ(drawnMeanwhile, expectedMeanwhile);
        EXPECT_EQ(panelsAtHangUp, panels);
        EXPECT_EQ(drawnAtHangUp, before);
        EXPECT_EQ(panelTexts(), panels);
        EXPECT_EQ(read(), panels);
        ++connection;
    }
}
