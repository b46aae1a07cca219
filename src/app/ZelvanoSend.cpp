// zelvano-send: sends one message from a shell through the program's own dispatch.

#include "app/GatewaySendCommand.h"
#include "app/SendCommandLine.h"
#include "app/StoredSettings.h"
#include "dispatch/DispatchSend.h"
#include "dispatch/ProductSettings.h"
#include "dispatch/SendFailureText.h"
#include "dispatch/UserGatewayRequest.h"
#include "gateways/UserGateway.h"
#include "net/HttpClient.h"
#include "platform/Cp1251.h"
#include "platform/EscapeControls.h"
#include "platform/LocaleFormats.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "sentlog/SentLogFile.h"
#include "settings/UnitOptions.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

enum ExitCode { kSent = 0, kNotSent = 1, kBadArguments = 2, kUncertain = 3 };

// False when the text could not be written whole. What a file or a server said is
// part of it, so no control character but LF reaches the terminal.
bool print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = EscapeControls(text, LineBreaks::Kept).toUtf8();
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream) ==
               static_cast<size_t>(bytes.size()) &&
           std::fflush(stream) == 0;
}

// Standard output that cannot take what a script reads from it (a full disk, say) is
// a failure the script must hear of; standard error says what was not written.
int printResult(const QString& text, int exitCode) {
    if (print(stdout, text)) return exitCode;
    const QString error = qt_error_string(errno);
    print(stderr, QStringLiteral("Не удалось записать в стандартный вывод «%1»: %2\n")
                      .arg(text.section(QLatin1Char('\n'), 0, 0), error));
    return kNotSent;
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

// The user's gateways, for a command that needs them.
struct GatewaysOfCommand {
    std::unique_ptr<CommandLineGateways> gateways;
    const UserGateway* gateway = nullptr;  // the one the send goes to, when loaded
};

// Loads the gateways when the command lists them, names one, or its entry does; the
// gateway by id or name becomes the command's operator code. A gateway that is unknown
// or broken, a number or text it cannot take or an unreadable --cacert is a
// ZelvanoError.
GatewaysOfCommand loadGateways(SendCommand& command) {
    GatewaysOfCommand loaded;
    const bool named = !command.gateways.gateway.isEmpty();
    if (!named && !command.gateways.list && !IsUserGatewayId(command.operatorCode)) return loaded;
    loaded.gateways = std::make_unique<CommandLineGateways>(command.gateways, stderr);
    if (command.gateways.list) return loaded;
    loaded.gateway =
        &loaded.gateways->catalogue().Lookup(named ? command.gateways.gateway : QString::number(command.operatorCode));
    command.operatorCode = loaded.gateway->id;
    CheckUserGatewayNumber(*loaded.gateway, command.number);
    // A text the gateway's charset cannot hold, as --dry-run finds it.
    BuildMaskedUserGatewayRequest(*loaded.gateway, command.number, UserGatewayMessage(command.text));
    return loaded;
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments as the shell gave them, before Qt looks at them.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QByteArray(argv[i]));
    // The socket's objects expect an application object; without one Qt warns on
    // standard error at every connection.
    QCoreApplication app(argc, argv);

    SendCommand command;
    try {
        command = ParseSendCommandLine(arguments);
    } catch (const ZelvanoError& e) {
        print(stderr, e.message() + QStringLiteral("\nСправка: zelvano-send --help\n"));
        return kBadArguments;
    }
    if (command.help) return printResult(SendUsage(), kSent);

    // A damaged registry holds neither the address book nor the install directory,
    // whose product file may name other gateways: nothing is sent.
    if (const QString damage = DamagedHiveMessage(RootKey::CurrentUser); !damage.isEmpty()) {
        print(stderr, damage + QLatin1Char('\n'));
        return kNotSent;
    }
    std::optional<StoredRecipient> entry;
    if (!command.to.isEmpty()) {
        try {
            entry = ReadStoredRecipient(command.to);
        } catch (const ZelvanoError& e) {
            print(stderr, e.message() + QLatin1Char('\n'));
            return kBadArguments;
        }
        command.number = entry->phone;
        command.operatorCode = entry->operatorCode;
    }
    GatewaysOfCommand gateways;
    try {
        gateways = loadGateways(command);
        // The built-in gateways send Windows-1251; an entry's gateway is known only now.
        if (!command.to.isEmpty() && !IsUserGatewayId(command.operatorCode)) Cp1251::fromUnicode(command.text);
    } catch (const ZelvanoError& e) {
        print(stderr, e.message() + QLatin1Char('\n'));
        return kBadArguments;
    }
    if (command.gateways.list) return ListGateways(*gateways.gateways, stdout, stderr) ? kSent : kNotSent;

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
    if (outcome.state == SendState::Uncertain) {
        print(stderr, SendFailureText(outcome) + QLatin1Char('\n'));
        return kUncertain;
    }
    if (outcome.state == SendState::NotSent) {
        print(stderr, (gateways.gateway ? SendFailureText(outcome)
                                        : BuiltInSendFailureText() + QLatin1Char('\n') + outcome.reason) +
                          QLatin1Char('\n'));
        return kNotSent;
    }
    // The message went out whatever becomes of its log line.
    if (stored.logFile) {
        try {
            AppendSentLog(stored.installDir, SentLogTimeStamp(QDateTime::currentDateTime(), CLibraryLocaleFormats()),
                          entry->name, entry->phone, WithWindowsLineBreaks(command.text));
        } catch (const ZelvanoError& e) {
            print(stderr, UnloggedSendMessage(e.message()) + QLatin1Char('\n'));
        }
    }
    return printResult(QStringLiteral("Сообщение отправлено успешно!\n"), kSent);
}
