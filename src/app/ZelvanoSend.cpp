// zelvano-send: sends one message from a shell through the program's own dispatch.

#include "app/SendCommandLine.h"
#include "dispatch/DispatchSend.h"
#include "dispatch/HttpClient.h"
#include "platform/Registry.h"
#include "platform/ZelvanoError.h"
#include "settings/ProductSettings.h"

#include <QFileInfo>

#include <cstdio>

namespace {

enum ExitCode { kSent = 0, kNotSent = 1, kBadArguments = 2 };

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Without a user hive there is no install directory to read, and a tool that only
// reads must not create one.
QString installDir() {
    if (!QFileInfo::exists(Registry::hivePath(RootKey::CurrentUser))) return {};
    Registry registry(RootKey::CurrentUser);
    if (!registry.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Zelvano"))) return {};
    return registry.readString(QStringLiteral("InstallDir"));
}

}  // namespace

// No QCoreApplication: the blocking socket needs none, and going without keeps the
// start of the process as light as a plain command-line tool's.
int main(int argc, char** argv) {
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QByteArray(argv[i]));

    SendCommand command;
    try {
        command = ParseSendCommandLine(arguments);
    } catch (const ZelvanoError& e) {
        print(stderr, e.message() + QStringLiteral("\nСправка: zelvano-send --help\n"));
        return kBadArguments;
    }
    if (command.help) {
        print(stdout, SendUsage());
        return kSent;
    }

    ProductSettings product;
    try {
        product = ProductSettings::Load(installDir());
    } catch (const ZelvanoError& e) {
        print(stderr, e.message() + QLatin1Char('\n'));
        return kNotSent;
    }

    HttpClient client;
    client.Request.ProxyServer = command.proxyHost;
    client.Request.ProxyPort = command.proxyPort;
    if (command.connectTimeoutMs) client.timeouts.connectMs = *command.connectTimeoutMs;
    if (command.readTimeoutMs) client.timeouts.readMs = *command.readTimeoutMs;

    const SendOutcome outcome = DispatchSend(
        client, product, {command.recipientKind, command.operatorCode, command.number, command.text, CaptureSendStamp()});
    if (outcome.sent) {
        print(stdout, QStringLiteral("Сообщение отправлено успешно!\n"));
        return kSent;
    }
    print(stderr, QStringLiteral("Сообщение было отправлено с ошибками!\n") + outcome.reason + QLatin1Char('\n'));
    return kNotSent;
}
