// zelvano-send: sends one message from a shell through the program's own dispatch.

#include "app/GatewaySendCommand.h"
#include "app/SendCommandLine.h"
#include "app/StoredSettings.h"
#include "dispatch/DispatchSend.h"
#include "dispatch/HttpClient.h"
#include "gateways/UserGateway.h"
#include "platform/Cp1251.h"
#include "platform/LocaleFormats.h"
#include "platform/Registry.h"
#include "platform/SettingsKey.h"
#include "platform/ZelvanoError.h"
#include "sentlog/SentLogFile.h"
#include "settings/ProductSettings.h"
#include "settings/UnitOptions.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <optional>

namespace {

enum ExitCode { kSent = 0, kNotSent = 1, kBadArguments = 2 };

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// What the program's settings say about this send.
struct StoredSend {
    QString installDir;
    ProductSettings product;
    bool logFile = false;  // --to only: log as the window does
};

// Reads the install directory and its product file; for --to also the options the
// window would send with, putting the stored proxy on the client unless the command
// names a proxy or none.
StoredSend readStoredSend(const SendCommand& command, HttpClient& client) {
    StoredSend stored;
    const std::unique_ptr<Registry> settings = OpenStoredSettings();
    if (settings) stored.installDir = settings->readString(kInstallDirValue);
    stored.product = ProductSettings::Load(stored.installDir);
    if (settings && !command.to.isEmpty()) {
        if (command.proxyHost.isEmpty() && !command.noProxy) ApplyStoredProxy(*settings, client);
        stored.logFile = ReadBoolOption(*settings, kLogFileValue);
    }
    return stored;
}

// The user's gateways, for a command that needs them; the keyring they may read needs
// a QCoreApplication, which only they make.
struct GatewaysOfCommand {
    std::unique_ptr<QCoreApplication> application;
    std::unique_ptr<CommandLineGateways> gateways;
    const UserGateway* gateway = nullptr;  // the one the send goes to, when loaded
};

// Loads the gateways when the command lists them, names one, or its entry does; the
// gateway by id or name becomes the command's operator code. A gateway that is unknown
// or broken, a number it cannot take or an unreadable --cacert is a ZelvanoError.
GatewaysOfCommand loadGateways(SendCommand& command, int& argc, char** argv) {
    GatewaysOfCommand loaded;
    const bool named = !command.gateways.gateway.isEmpty();
    if (!named && !command.gateways.list && !IsUserGatewayId(command.operatorCode)) return loaded;
    loaded.application = std::make_unique<QCoreApplication>(argc, argv);
    loaded.gateways = std::make_unique<CommandLineGateways>(command.gateways, stderr);
    if (command.gateways.list) return loaded;
    loaded.gateway =
        &loaded.gateways->catalogue().Lookup(named ? command.gateways.gateway : QString::number(command.operatorCode));
    command.operatorCode = loaded.gateway->id;
    CheckUserGatewayNumber(*loaded.gateway, command.number);
    return loaded;
}

}  // namespace

// No QCoreApplication unless the user's gateways are involved: the blocking socket
// needs none, and going without keeps the start of the process as light as a plain
// command-line tool's.
int main(int argc, char** argv) {
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QByteArray(argv[i]));

    SendCommand command;
    std::optional<StoredRecipient> entry;
    try {
        command = ParseSendCommandLine(arguments);
        if (!command.help && !command.to.isEmpty()) {
            entry = ReadStoredRecipient(command.to);
            command.number = entry->phone;
            command.operatorCode = entry->operatorCode;
        }
    } catch (const ZelvanoError& e) {
        print(stderr, e.message() + QStringLiteral("\nСправка: zelvano-send --help\n"));
        return kBadArguments;
    }
    if (command.help) {
        print(stdout, SendUsage());
        return kSent;
    }
    GatewaysOfCommand gateways;
    try {
        gateways = loadGateways(command, argc, argv);
        // The built-in gateways send Windows-1251; an entry's gateway is known only now.
        if (!command.to.isEmpty() && !IsUserGatewayId(command.operatorCode)) Cp1251::fromUnicode(command.text);
    } catch (const ZelvanoError& e) {
        print(stderr, e.message() + QLatin1Char('\n'));
        return kBadArguments;
    }
    if (command.gateways.list) {
        ListGateways(*gateways.gateways, stdout);
        return kSent;
    }

    HttpClient client;
    client.Request.ProxyServer = command.proxyHost;
    client.Request.ProxyPort = command.proxyPort;
    if (command.connectTimeoutMs) client.timeouts.connectMs = *command.connectTimeoutMs;
    if (command.readTimeoutMs) client.timeouts.readMs = *command.readTimeoutMs;

    StoredSend stored;
    try {
        stored = readStoredSend(command, client);
    } catch (const ZelvanoError& e) {
        print(stderr, e.message() + QLatin1Char('\n'));
        return kNotSent;
    }

    const SendInput input{command.recipientKind, command.operatorCode, command.number, command.text,
                          CaptureSendStamp()};
    if (command.gateways.dryRun) {
        try {
            const PreparedSend builtIn = gateways.gateway ? PreparedSend{} : PrepareSend(client, stored.product, input);
            const QByteArray request = DryRunRequest(client, builtIn, gateways.gateway, command.number, command.text);
            std::fwrite(request.constData(), 1, static_cast<size_t>(request.size()), stdout);
        } catch (const ZelvanoError& e) {
            print(stderr, e.message() + QLatin1Char('\n'));
            return kBadArguments;
        }
        return kSent;
    }
    std::optional<UserGateways> userGateways;
    if (gateways.gateways) userGateways.emplace(gateways.gateways->view());
    const SendOutcome outcome = DispatchSend(client, stored.product, input, userGateways ? &*userGateways : nullptr);
    if (!outcome.sent) {
        print(stderr, QStringLiteral("Сообщение было отправлено с ошибками!\n") + outcome.reason + QLatin1Char('\n'));
        return kNotSent;
    }
    print(stdout, QStringLiteral("Сообщение отправлено успешно!\n"));
    // The message went out whatever becomes of its log line.
    if (stored.logFile) {
        try {
            AppendSentLog(stored.installDir, SentLogTimeStamp(QDateTime::currentDateTime(), CLibraryLocaleFormats()),
                          entry->name, entry->phone, WithWindowsLineBreaks(command.text));
        } catch (const ZelvanoError& e) {
            print(stderr,
                  QStringLiteral("Сообщение не записано в журнал отправленных: ") + e.message() + QLatin1Char('\n'));
        }
    }
    return kSent;
}
