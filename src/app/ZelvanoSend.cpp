// SPDX-License-Identifier: GPL-3.0-or-later
// zelvano-send: sends one message from a shell through the program's own dispatch, to one
// recipient directly or to several through the outbox.

#include "app/GatewaySendCommand.h"
#include "app/OutboxCommand.h"
#include "app/SendCommandLine.h"
#include "app/SendExit.h"
#include "app/StoredSettings.h"
#include "app/ToolOutput.h"
#include "dispatch/DispatchSend.h"
#include "dispatch/ProductSettings.h"
#include "dispatch/SendFailureText.h"
#include "dispatch/UserGatewayRequest.h"
#include "gateways/UserGateway.h"
#include "net/HttpClient.h"
#include "platform/Cp1251.h"
#include "platform/LocaleFormats.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "sentlog/SentLogFile.h"
#include "settings/UnitOptions.h"

#include <QCoreApplication>
#include <QDateTime>

#include <optional>

namespace {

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
GatewaysOfCommand loadGateways(SendCommand& command, ToolOutput& output) {
    GatewaysOfCommand loaded;
    const bool named = !command.gateways.gateway.isEmpty();
    if (!named && !command.gateways.list && !IsUserGatewayId(command.operatorCode)) return loaded;
    loaded.gateways = std::make_unique<CommandLineGateways>(command.gateways, output);
    if (command.gateways.list) return loaded;
    loaded.gateway =
        &loaded.gateways->catalogue().Lookup(named ? command.gateways.gateway : QString::number(command.operatorCode));
    command.operatorCode = loaded.gateway->id;
    CheckUserGatewayNumber(*loaded.gateway, command.number);
    // A text the gateway's charset cannot hold, as --dry-run finds it.
    BuildMaskedUserGatewayRequest(*loaded.gateway, command.number, UserGatewayMessage(command.text));
    return loaded;
}

// The arguments as the shell gave them, with the usage hint after what is wrong.
SendCommand parseCommand(const QList<QByteArray>& arguments) {
    try {
        return ParseSendCommandLine(arguments);
    } catch (const ZelvanoError& e) {
        throw CommandFailure(e.message() + QStringLiteral("\nСправка: zelvano-send --help"), kBadArguments);
    }
}

// The whole command up to its exit code; what stops it is a CommandFailure.
int runCommand(const QList<QByteArray>& arguments, ToolOutput& output) {
    SendCommand command = parseCommand(arguments);
    if (command.help) {
        output.out(SendUsage());
        return kSent;
    }

    // A damaged registry holds neither the address book nor the install directory,
    // whose product file may name other gateways: nothing is sent.
    if (const QString damage = DamagedHiveMessage(RootKey::CurrentUser); !damage.isEmpty())
        throw CommandFailure(damage, kNotSent);
    if (command.mode != SendMode::One) return RunOutboxCommand(command, output);
    std::optional<StoredRecipient> entry;
    if (!command.to.isEmpty()) {
        entry = failingWith(kBadArguments, [&] { return ReadStoredRecipient(command.to); });
        command.number = entry->phone;
        command.operatorCode = entry->operatorCode;
    }
    const GatewaysOfCommand gateways = failingWith(kBadArguments, [&] {
        GatewaysOfCommand loaded = loadGateways(command, output);
        // The built-in gateways send Windows-1251; an entry's gateway is known only now.
        if (!command.to.isEmpty() && !IsUserGatewayId(command.operatorCode)) Cp1251::fromUnicode(command.text);
        return loaded;
    });
    if (command.gateways.list) return ListGateways(*gateways.gateways, output) ? kSent : kNotSent;

    HttpClient client;
    client.Request.ProxyServer = command.proxyHost;
    client.Request.ProxyPort = command.proxyPort;
    if (command.connectTimeoutMs) client.timeouts.connectMs = *command.connectTimeoutMs;
    if (command.readTimeoutMs) client.timeouts.readMs = *command.readTimeoutMs;

    const StoredSend stored = failingWith(kNotSent, [&] { return readStoredSend(command, client); });

    const SendInput input{command.recipientKind, command.operatorCode, command.number, command.text,
                          CaptureSendStamp()};
    if (command.gateways.dryRun) {
        output.outBytes(failingWith(kBadArguments, [&] {
            const PreparedSend builtIn = gateways.gateway ? PreparedSend{} : PrepareSend(client, stored.product, input);
            return DryRunRequest(client, builtIn, gateways.gateway, command.number, command.text);
        }));
        return kSent;
    }
    std::optional<UserGateways> userGateways;
    if (gateways.gateways) userGateways.emplace(gateways.gateways->view());
    const SendOutcome outcome = DispatchSend(client, stored.product, input, userGateways ? &*userGateways : nullptr);
    if (outcome.state == SendState::Uncertain) throw CommandFailure(SendFailureText(outcome), kUncertain);
    if (outcome.state == SendState::NotSent)
        throw CommandFailure(
            gateways.gateway ? SendFailureText(outcome) : BuiltInSendFailureText() + QLatin1Char('\n') + outcome.reason,
            kNotSent);
    // The message went out whatever becomes of its log line.
    if (stored.logFile) {
        try {
            AppendSentLog(stored.installDir, SentLogTimeStamp(QDateTime::currentDateTime(), CLibraryLocaleFormats()),
                          entry->name, entry->phone, WithWindowsLineBreaks(command.text));
        } catch (const ZelvanoError& e) {
            output.err(UnloggedSendMessage(e.message()) + QLatin1Char('\n'));
        }
    }
    output.out(QStringLiteral("Сообщение отправлено успешно!\n"));
    return kSent;
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments as the shell gave them, before Qt looks at them.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QByteArray(argv[i]));
    // The socket's objects expect an application object; without one Qt warns on
    // standard error at every connection.
    QCoreApplication app(argc, argv);

    // What a file or a server said is part of what the command writes, so no control
    // character but LF reaches the terminal.
    ToolOutput output(ToolOutput::Text::ControlsEscaped);
    try {
        return output.exitCode(runCommand(arguments, output));
    } catch (const CommandFailure& failure) {
        output.err(failure.message() + QLatin1Char('\n'));
        return failure.exitCode();
    }
}
