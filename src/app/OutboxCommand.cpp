// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OutboxCommand.h"

#include "app/GatewaySendCommand.h"
#include "app/OutcomeLine.h"
#include "app/RecipientsFile.h"
#include "app/SendExit.h"
#include "app/SendRecipients.h"
#include "app/StopOnSignals.h"
#include "app/StoredSettings.h"
#include "app/ToolOutput.h"
#include "dispatch/DispatchSend.h"
#include "dispatch/Outbox.h"
#include "dispatch/OutboxGatewayPost.h"
#include "dispatch/OutboxSender.h"
#include "dispatch/ProductSettings.h"
#include "gateways/UserGateway.h"
#include "net/HttpClient.h"
#include "platform/LocaleFormats.h"
#include "platform/ZelvanoError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SettingsKey.h"
#include "sentlog/OutboxSentLog.h"
#include "sentlog/SentLogFile.h"
#include "settings/UnitOptions.h"

#include <QFileInfo>

#include <memory>

namespace {

// What the program's settings say about a send through the outbox: it goes as the
// window would send it, with the stored proxy unless the command names a proxy or
// none, and its rows are logged when the log is on.
struct StoredOutbox {
    QString installDir;
    ProductSettings product;
    bool logFile = false;
};

StoredOutbox readStored(const SendCommand& command, HttpClient* client) {
    StoredOutbox stored;
    const std::unique_ptr<Registry> settings = OpenStoredSettings();
    if (settings) stored.installDir = settings->readString(kInstallDirValue);
    if (stored.installDir.isEmpty())
        throw ZelvanoError(
            QStringLiteral("Не задан каталог установки (значение InstallDir в "
                           "HKEY_CURRENT_USER\\SOFTWARE\\Zelvano), в котором хранится очередь "
                           "сообщений Data/Outbox.db"));
    if (!client) return stored;
    stored.product = ProductSettings::Load(stored.installDir);
    if (command.proxyHost.isEmpty() && !command.noProxy) ApplyStoredProxy(*settings, *client);
    stored.logFile = ReadBoolOption(*settings, kLogFileValue);
    return stored;
}

// The user's gateways, read when a recipient first needs them.
class LazyGateways {
public:
    LazyGateways(const GatewayOptions& options, ToolOutput& output) : options_(options), output_(output) {}

    CommandLineGateways& get() {
        if (!gateways_) gateways_ = std::make_unique<CommandLineGateways>(options_, output_);
        return *gateways_;
    }

private:
    const GatewayOptions& options_;
    ToolOutput& output_;
    std::unique_ptr<CommandLineGateways> gateways_;
};

// The client's settings for the posts: the command's proxy and time limits.
void setUpClient(const SendCommand& command, HttpClient& client) {
    client.Request.ProxyServer = command.proxyHost;
    client.Request.ProxyPort = command.proxyPort;
    if (command.connectTimeoutMs) client.timeouts.connectMs = *command.connectTimeoutMs;
    if (command.readTimeoutMs) client.timeouts.readMs = *command.readTimeoutMs;
}

OutcomeFormat formatOf(const SendCommand& command) { return command.json ? OutcomeFormat::Json : OutcomeFormat::Text; }

// The outbox of the install directory; nothing when it was never made and `create`
// is false.
std::unique_ptr<Outbox> openOutbox(const QString& installDir, bool create) {
    const QString path = Outbox::PathIn(installDir);
    if (!create && !QFileInfo::exists(path)) return nullptr;
    return std::make_unique<Outbox>(path);
}

// Under the send lock: what a killed sender left in `posting` becomes uncertain, and
// every sent row's missing log line is written, before anything more is sent. A log
// that cannot be written now keeps nothing from going: its lines wait for a later run.
void recover(Outbox& outbox, OutboxLog& log, ToolOutput& output) {
    if (const int interrupted = outbox.RecoverInterrupted(); interrupted > 0)
        output.err(QStringLiteral("Сообщений с неизвестной судьбой, чья отправка была прервана: %1 "
                                  "(zelvano-send --outbox)\n")
                       .arg(interrupted));
    try {
        ReconcileOutboxLog(outbox, log);
    } catch (const ZelvanoError& e) {
        output.err(QStringLiteral("Отправленные ранее сообщения не записаны в журнал: %1\n").arg(e.message()));
    }
}

// Sends the queued rows of the message (of every message when messageId is empty)
// with a line for each outcome as it comes, then one for each row still queued; the
// exit code the lines give. A standard output that takes no more line (its reader
// gone, a full disk) stops the send as a signal does: nobody would hear of the rest.
int sendQueued(Outbox& outbox, OutboxSender::Settings settings, const QString& messageId, OutcomeFormat format,
               ToolOutput& output) {
    int failed = 0;
    int uncertain = 0;
    int queued = 0;
    OutboxSender* running = nullptr;
    settings.events.outcome = [&](const OutboxRow& row) {
        if (row.state == OutboxState::Queued) return;  // waiting for a retry: told when it ends
        failed += row.state == OutboxState::Failed;
        uncertain += row.state == OutboxState::Uncertain;
        if (!output.outBytes(OutcomeLine(row, format))) running->Stop();
    };
    settings.events.logFailed = [&](const QString& reason) { output.err(UnloggedSendMessage(reason) + '\n'); };
    OutboxSender sender(outbox, std::move(settings));
    running = &sender;
    failingWith(kNotSent, [&] {
        const StopOnSignals stopper([&sender] { sender.Stop(); });
        sender.Run(messageId);
        // What was left when the send stopped.
        outbox.ForEach(
            {OutboxState::Queued},
            [&](const OutboxRow& row) {
                ++queued;
                output.outBytes(OutcomeLine(row, format));
                return true;
            },
            messageId);
    });
    if (failed > 0 || queued > 0) return kNotSent;
    return uncertain > 0 ? kUncertain : kSent;
}

// What a send through the outbox needs besides its rows.
struct Sending {
    HttpClient client;
    StoredOutbox stored;
    CLibraryLocaleFormats formats;
    std::unique_ptr<Outbox> outbox;
    std::unique_ptr<OutboxSendLock> lock;
    std::unique_ptr<OutboxSentLog> log;

    OutboxSender::Settings senderSettings(LazyGateways& gateways, const QList<int>& userGateways) {
        OutboxPostSettings post;
        post.request = client.Request;
        post.timeouts = client.timeouts;
        post.product = stored.product;
        if (!userGateways.isEmpty()) {
            CommandLineGateways* loaded = failingWith(kBadArguments, [&] { return &gateways.get(); });
            post.secrets = failingWith(
                kNotSent, [&] { return CollectOutboxSecrets(loaded->catalogue(), loaded->secrets(), userGateways); });
            post.catalogue = loaded->catalogue();
            post.extraTrusted = loaded->view().extraTrusted;
        }
        OutboxSender::Settings settings;
        settings.minIntervalMs = OutboxMinIntervals(post.catalogue);
        settings.post = OutboxGatewayPost(std::move(post));
        return settings;
    }

    // Opens the outbox and takes the right to send from it.
    void open(bool create) {
        failingWith(kNotSent, [&] {
            outbox = openOutbox(stored.installDir, create);
            if (!outbox) return;
            lock = std::make_unique<OutboxSendLock>(*outbox);
            log = std::make_unique<OutboxSentLog>(stored.installDir, formats);
        });
    }
};

int sendToMany(const SendCommand& command, ToolOutput& output) {
    LazyGateways gateways(command.gateways, output);
    const SendRecipients resolved = failingWith(kBadArguments, [&] {
        QList<RecipientArgument> arguments = command.recipients;
        if (!command.recipientsFile.isEmpty())
            arguments += ParseRecipientsFile(ReadRecipientsFile(command.recipientsFile), command.recipientsFile);
        return ResolveRecipients(arguments, command.text,
                                 [&]() -> const GatewayCatalogue& { return gateways.get().catalogue(); });
    });

    Sending sending;
    setUpClient(command, sending.client);
    sending.stored = failingWith(kNotSent, [&] { return readStored(command, &sending.client); });
    OutboxSender::Settings settings = sending.senderSettings(gateways, resolved.userGateways);
    sending.open(true);
    settings.log = sending.log.get();
    const Outbox::Enqueued enqueued = failingWith(kNotSent, [&] {
        recover(*sending.outbox, *sending.log, output);
        return sending.outbox->Enqueue(resolved.recipients, WithWindowsLineBreaks(command.text),
                                       sending.stored.logFile);
    });
    if (enqueued.duplicates > 0)
        output.err(QStringLiteral("Повторы пропущены (тот же номер через тот же шлюз): %1\n").arg(enqueued.duplicates));
    return sendQueued(*sending.outbox, std::move(settings), enqueued.messageId, formatOf(command), output);
}

int resume(const SendCommand& command, ToolOutput& output) {
    Sending sending;
    setUpClient(command, sending.client);
    sending.stored = failingWith(kNotSent, [&] { return readStored(command, &sending.client); });
    sending.open(false);
    if (!sending.outbox) return kSent;
    LazyGateways gateways(command.gateways, output);
    const QList<int> userGateways = failingWith(kNotSent, [&] {
        recover(*sending.outbox, *sending.log, output);
        QList<int> ids;
        sending.outbox->ForEach({OutboxState::Queued}, [&](const OutboxRow& row) {
            if (IsUserGatewayId(row.gateway) && !ids.contains(row.gateway)) ids.append(row.gateway);
            return true;
        });
        return ids;
    });
    OutboxSender::Settings settings = sending.senderSettings(gateways, userGateways);
    settings.log = sending.log.get();
    return sendQueued(*sending.outbox, std::move(settings), QString(), formatOf(command), output);
}

int listOutbox(const SendCommand& command, ToolOutput& output) {
    const StoredOutbox stored = failingWith(kNotSent, [&] { return readStored(command, nullptr); });
    failingWith(kNotSent, [&] {
        const std::unique_ptr<Outbox> outbox = openOutbox(stored.installDir, false);
        if (!outbox) return;
        outbox->ForEach({OutboxState::Queued, OutboxState::Uncertain},
                        [&](const OutboxRow& row) { return output.outBytes(OutcomeLine(row, formatOf(command))); });
    });
    return kSent;
}

}  // namespace

int RunOutboxCommand(const SendCommand& command, ToolOutput& output) {
    switch (command.mode) {
        case SendMode::ListOutbox:
            return listOutbox(command, output);
        case SendMode::Resume:
            return resume(command, output);
        default:
            return sendToMany(command, output);
    }
}
