// SPDX-License-Identifier: GPL-3.0-or-later
// The window's send to an entry of one of the user's gateways: HTTPS to the loopback
// fake, the secret from the keyring or asked of the user, the dialogs that tell the
// outcome, and a secret that shows nowhere.

#include "platform/Cp1251.h"
#include "settings/UnitOptions.h"
#include "support/AddressBookWindow.h"
#include "support/FakeGateway.h"
#include "support/GatewayFiles.h"
#include "support/TypeText.h"

#include <QDirIterator>
#include <QTimer>

namespace {

const QString kMama = QStringLiteral("Мама");
const QString kSuccess = QStringLiteral("Сообщение отправлено успешно!");
const QString kNotSent = QStringLiteral("Сообщение не отправлено: ");
const QString kTokenKey = QStringLiteral("gateway/130/token");

// A bearer-token gateway whose certificate authority is the test one, by its ca_file.
QByteArray bearerGateway() {
    return QByteArray(R"({"id": 130, "name": "Мой шлюз", "url": "https://gateway.test/v1/send",
        "headers": [["Authorization", "Bearer {secret:token}"]],
        "json": {"to": "+{number}", "text": "{text}"},
        "success": {"json": {"/status": "OK"}}, "error": {"json": "/message"},
        "ca_file": ")" ZELVANO_TEST_TLS_DIR R"(/test-ca.pem"})");
}

FakeGateway::Reply json(const QByteArray& status, const QByteArray& body) {
    return {"HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body};
}

}  // namespace

class UserGatewayWindowTest : public AddressBookWindowTest {
protected:
    UserGatewayWindowTest() {
        platform.network.port = fake.port();
        WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("bearer.json"), bearerGateway());
        putEntry(kMama, QStringLiteral("79210000000"), 130);
    }

    void pressSend() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        idle();
    }
    QStringList dialogTexts() const {
        QStringList texts;
        for (const auto& shown : platform.dialogs.shown) texts.append(shown.text);
        return texts;
    }
    static void logSends() {
        Registry settings;
        ASSERT_TRUE(settings.openKey(kSettingsKey, true));
        settings.writeBool(kLogFileValue, true);
    }
    QByteArray log() const {
        QFile file(hives.installDir() + QStringLiteral("/Data/Sent.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeGateway fake{{.tls = FakeGateway::Tls::Trusted}};
};

TEST_F(UserGatewayWindowTest, SendsOverHttpsWithTheKeyringsSecretAndLogsAsAnySend) {
    platform.keyring.values.insert(kTokenKey, QStringLiteral("T0KEN"));
    logSends();
    fake.script({json("200 OK", R"({"status": "OK"})")});
    compose(kMama, QStringLiteral(" Привет \"мир\" "));
    control<QCheckBox>("cbInetDisconnect")->setChecked(true);
    pressSend();

    const QByteArray request = fake.requests().value(0).bytes;
    EXPECT_TRUE(request.startsWith("POST /v1/send HTTP/1.1\r\nHost: gateway.test\r\n")) << request.constData();
    EXPECT_TRUE(request.contains("\r\nAuthorization: Bearer T0KEN\r\n"));
    EXPECT_TRUE(request.endsWith(R"({"to":"+79210000000","text":"Привет \"мир\""})")) << request.constData();
    EXPECT_EQ(platform.network.asked().value(0).host, QStringLiteral("gateway.test"));
    EXPECT_EQ(platform.network.asked().value(0).port, 443);
    EXPECT_EQ(dialogTexts(), QStringList{kSuccess});
    EXPECT_TRUE(platform.dialogs.errors.isEmpty());
    EXPECT_EQ(platform.dialUp.hangUps, 1);
    EXPECT_TRUE(Cp1251::toUnicode(log()).endsWith(QStringLiteral("%Мама (79210000000)% Привет \"мир\" \r\n")))
        << log().toStdString();
    EXPECT_TRUE(platform.secretPrompt.asked.isEmpty());
}

// A warning says whether the message surely did not go or may have gone, and why;
// only a success is logged. A reply longer than 64 KB is read whole.
TEST_F(UserGatewayWindowTest, AWarningTellsANotSentMessageFromAnUnknownOutcome) {
    platform.keyring.values.insert(kTokenKey, QStringLiteral("T0KEN"));
    logSends();
    const QByteArray big = R"({"status": "OK", "padding": ")" + QByteArray(100 * 1024, 'p') + R"("})";
    fake.script({json("400 Bad Request", R"({"message": "Номер заблокирован"})"),
                 {""},
                 {"HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n{\"status\": \"OK\"}"},
                 json("200 OK", big)});
    compose(kMama, QStringLiteral("Привет"));
    for (int send = 0; send < 4; ++send) pressSend();

    EXPECT_EQ(dialogTexts(),
              (QStringList{kNotSent + QStringLiteral("Шлюз «Мой шлюз» не принял сообщение: Номер заблокирован "
                                                     "(HTTP/1.1 400 Bad Request)"),
                           QStringLiteral("Неизвестно, принял ли шлюз сообщение: Сервер закрыл соединение, ничего не "
                                          "ответив"),
                           QStringLiteral("Неизвестно, принял ли шлюз сообщение: Сервер закрыл соединение, не дослав "
                                          "ответ: получено 16 байт из 99"),
                           kSuccess}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(platform.dialogs.shown[i].kind, MsgDlgType::Warning) << i;
    EXPECT_EQ(platform.dialogs.shown[3].kind, MsgDlgType::Information);
    EXPECT_EQ(Cp1251::toUnicode(log()).count(QStringLiteral("%Мама (79210000000)%Привет\r\n")), 1)
        << log().toStdString();
    EXPECT_EQ(fake.requests(4).size(), 4);
}

// Esc once the request is on the wire: the gateway may have taken the message.
TEST_F(UserGatewayWindowTest, AStopAfterTheRequestWentOutLeavesTheOutcomeUnknown) {
    platform.keyring.values.insert(kTokenKey, QStringLiteral("T0KEN"));
    fake.script({{"", false}});  // takes the request and never answers
    compose(kMama, QStringLiteral("Привет"));
    QTimer onTheWire;
    onTheWire.setInterval(20);
    QObject::connect(&onTheWire, &QTimer::timeout, [&] {
        if (fake.requests(0).isEmpty()) return;
        onTheWire.stop();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    onTheWire.start();
    pressSend();

    EXPECT_EQ(dialogTexts(), QStringList{QStringLiteral("Неизвестно, принял ли шлюз сообщение: Отправка прервана")});
    EXPECT_TRUE(fake.closedByClient(0));
}

// The failure dialog says why the gateway refused, with the secret it echoed masked;
// the secret is nowhere in a dialog, the registry, the log or any file of the run.
TEST_F(UserGatewayWindowTest, ACanarySecretAppearsInNoDialogAndNoFile) {
    const QByteArray canary = "CANARY-7d41b09e";
    platform.keyring.down = true;
    logSends();
    platform.secretPrompt.answer(QStringList{QString::fromLatin1(canary)});
    fake.script({json("401 Unauthorized", R"({"message": "Token )" + canary + R"( is not valid"})"),
                 json("200 OK", R"({"status": "OK"})")});
    compose(kMama, QStringLiteral("Привет"));
    pressSend();
    pressSend();  // the secret given once is kept for the run

    ASSERT_EQ(platform.secretPrompt.asked.size(), 1);
    EXPECT_EQ(platform.secretPrompt.asked[0].gatewayName, QStringLiteral("Мой шлюз"));
    EXPECT_EQ(platform.secretPrompt.asked[0].names, QStringList{QStringLiteral("token")});
    // The prompt tells why the secret lives for this run only; no box of its own does.
    EXPECT_TRUE(platform.secretPrompt.asked[0].request.keyringProblem);
    EXPECT_TRUE(fake.requests(2).value(1).bytes.contains("Bearer " + canary));  // it went where it belongs
    const QStringList texts = dialogTexts();
    ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texts[0], kNotSent + QStringLiteral("Шлюз «Мой шлюз» не принял сообщение: Token *** is not valid "
                                                  "(HTTP/1.1 401 Unauthorized)"));
    EXPECT_EQ(texts[1], kSuccess);
    for (const QString& text : texts + platform.dialogs.errors)
        EXPECT_FALSE(text.contains(QString::fromLatin1(canary))) << text.toStdString();
    EXPECT_TRUE(platform.keyring.values.isEmpty());
    EXPECT_FALSE(log().isEmpty());  // searched below with every other file
    QDirIterator files(hives.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(canary)) << file.fileName().toStdString();
    }
}

// What stops a send before the wire goes to the error box with its reason: a gateway
// whose file is broken or gone, or a secret the user did not give.
TEST_F(UserGatewayWindowTest, WhatStopsTheSendBeforeThePostIsToldInTheErrorBox) {
    WriteGatewayFile(hives.gatewaysDir(), QStringLiteral("broken.json"),
                     R"({"id": 131, "name": "Сломанный", "url": "ftp://a.test/"})");
    putEntry(QStringLiteral("Брат"), QStringLiteral("79210000001"), 131);
    putEntry(QStringLiteral("Сестра"), QStringLiteral("79210000002"), 132);
    platform.secretPrompt.answer(std::nullopt);  // the user cancels
    compose(kMama, QStringLiteral("Привет"));
    control<QCheckBox>("cbInetDisconnect")->setChecked(true);
    pressSend();
    for (const QString& name : {QStringLiteral("Брат"), QStringLiteral("Сестра")}) {
        openRecipientMenu();
        chooseFromMenu(name);
        pressSend();
    }

    ASSERT_EQ(platform.dialogs.errors.size(), 3);
    EXPECT_EQ(platform.dialogs.errors[0], QStringLiteral("Для шлюза «Мой шлюз» не задан ключ «token»."));
    EXPECT_TRUE(platform.dialogs.errors[1].startsWith(QStringLiteral("Шлюз 131 не загружен: broken.json, строка 1")))
        << platform.dialogs.errors[1].toStdString();
    EXPECT_EQ(platform.dialogs.errors[2],
              QStringLiteral("Шлюза с номером 132 нет в папке ") + hives.gatewaysDir() + QLatin1Char('.'));
    EXPECT_TRUE(platform.dialogs.shown.isEmpty());
    EXPECT_EQ(platform.dialUp.hangUps, 0);
    EXPECT_EQ(fake.connectionCount(), 0);
    EXPECT_TRUE(control<QAction>("aSendSMS")->isEnabled());
}
