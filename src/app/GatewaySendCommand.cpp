// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GatewaySendCommand.h"

#include "app/ToolOutput.h"
#include "dispatch/UserGatewayRequest.h"
#include "dispatch/UserGatewaySend.h"
#include "gateways/CertificateFile.h"
#include "gateways/GatewayState.h"
#include "net/HttpClient.h"
#include "platform/EscapeControls.h"
#include "platform/ZelvanoError.h"
#include "platform/keyring/DesktopKeyring.h"

namespace {

// Gives a shell command the use of the user's own gateways. ParseGatewayOption fills a
// GatewayOptions, from which CommandLineGateways loads the catalogue, the secrets and the extra
// certificates once. ListGateways then reads that object to show each gateway's state, while
// DryRunRequest shows the request for a gateway it is handed. Text from gateway files and request
// bytes are escaped before they are shown. Bad options and refused numbers are thrown as
// ZelvanoError.
QList<QSslCertificate> certificatesOf(const QString& path) {
    if (path.isEmpty()) return {};
    try {
        return ReadCertificateFile(path);
    } catch (const ZelvanoError& e) {
        throw ZelvanoError(QStringLiteral("--cacert: ") + e.message());
    }
}

}  // namespace

// Neither callback is called for an option that is not one of these, and `options` stays
// untouched, so after false the caller can still handle the option itself.
bool ParseGatewayOption(const QString& name, const std::function<QString()>& value,
                        const std::function<void()>& noValue, GatewayOptions& options) {
    if (name == QLatin1String("--gateway")) {
        options.gateway = value();
        if (options.gateway.isEmpty()) throw ZelvanoError(QStringLiteral("--gateway: укажите номер или имя шлюза"));
    } else if (name == QLatin1String("--list-gateways")) {
        // Called before the flag is set, so --list-gateways=x is refused by the callback's
        // exception and leaves the flag false.
        noValue();
        options.list = true;
    } else if (name == QLatin1String("--dry-run")) {
        noValue();
        options.dryRun = true;
    } else if (name == QLatin1String("--cacert")) {
        options.caCertFile = value();
    } else {
        return false;
    }
    return true;
}

QString GatewayOptionsUsage() {
    return QStringLiteral(
               "Свои шлюзы — файлы JSON в папке\n"
               "  %1\n"
               "  --gateway ШЛЮЗ         отправить через свой шлюз (его номер или имя) на номер\n"
               "                         из --number (10–15 цифр, с кодом страны); --to ИМЯ\n"
               "                         тоже отправляет через свой шлюз, если он указан в записи\n"
               "  --list-gateways        показать свои шлюзы и их состояние\n"
               "  --dry-run              показать запрос, не отправляя его (ключи скрыты)\n"
               "  --cacert ФАЙЛ          доверять и этому сертификату (PEM или DER) при HTTPS\n"
               "Ключи своих шлюзов берутся из переменных окружения ZELVANO_SECRET_<ИМЯ>\n"
               "(имя ключа заглавными буквами), а без них — из связки ключей рабочего стола.\n")
        .arg(GatewayCatalogue::DefaultFolder());
}

// Members are initialised in the order the class declares them: secrets_ takes a plain pointer to
// the keyring, so keyring_ has to be declared before it, which also makes it outlive secrets_ on
// destruction. The notice keeps a reference to `output`, which must therefore live as long as this
// object may call it.
CommandLineGateways::CommandLineGateways(const GatewayOptions& options, ToolOutput& output)
    : catalogue_(GatewayCatalogue::Load(GatewayCatalogue::DefaultFolder())),
      keyring_(std::make_unique<DesktopKeyring>()),
      secrets_({.keyring = keyring_.get(),
                .environment = true,
                .notice =
                    [&output](const QString& reason) {
                        output.err(QStringLiteral("Ключи шлюзов берутся только из переменных окружения "
                                                  "ZELVANO_SECRET_<ИМЯ>: %1.\n")
                                       .arg(reason));
                    }}),
      extraTrusted_(certificatesOf(options.caCertFile)) {}

// Defined here because the header only forward-declares Keyring, and unique_ptr needs the complete
// type to delete it.
CommandLineGateways::~CommandLineGateways() = default;

bool ListGateways(CommandLineGateways& gateways, ToolOutput& output) {
    const GatewayCatalogue& catalogue = gateways.catalogue();
    if (const QString problem = catalogue.folderProblem(); !problem.isEmpty()) {
        output.err(problem + QLatin1Char('\n'));
        return false;
    }
    // One line a gateway, whatever its file holds: the completion reads them.
    const QString folder = EscapeControls(catalogue.folder());
    // A readable folder with no gateway files is a valid answer, so it gives true, unlike a folder
    // problem.
    if (catalogue.entries().isEmpty()) {
        output.out(QStringLiteral("В папке %1 нет шлюзов (файлов *.json).\n").arg(folder));
        return true;
    }
    output.out(QStringLiteral("Шлюзы из %1:\n").arg(folder));
    for (const GatewayFileEntry& entry : catalogue.entries()) {
        const GatewayState state = StateOf(entry, gateways.secrets());
        // An id of 0 means the entry has none to show, and a dash takes its place.
        const QString id = entry.id != 0 ? QString::number(entry.id) : QStringLiteral("—");
        // An entry whose file gave no gateway is listed under its file name, so it still gets a
        // line with its state.
        const QString name = entry.gateway ? entry.gateway->name : entry.fileName;
        // The width of -3 pads on the right: id 7 takes three columns, and the names line up for
        // ids of up to three digits.
        output.out(QStringLiteral("%1  %2 — %3\n").arg(id, -3).arg(EscapeControls(name), EscapeControls(state.text)));
    }
    return true;
}

QByteArray DryRunRequest(HttpClient& client, const PreparedSend& builtIn, const UserGateway* gateway,
                         const QString& number, const QString& text) {
    // A null gateway means a built-in one. Its PreparedSend may hold no request, and then
    // `unserved` carries the reason that is thrown.
    if (!gateway) {
        if (!builtIn.request) throw ZelvanoError(builtIn.unserved);
        return EscapeControlBytes(client.Frame(builtIn.request->targetUrl, &builtIn.body));
    }
    // The number is checked before the request is built from it, so a refused number shows no
    // request.
    CheckUserGatewayNumber(*gateway, number);
    const ApiRequest request = BuildMaskedUserGatewayRequest(*gateway, number, UserGatewayMessage(text));
    // The second argument is true only with a proxy set and a request that is not HTTPS; with no
    // proxy it is false for both.
    return EscapeControlBytes(FrameApiRequest(request, !client.Request.ProxyServer.isEmpty() && !request.https));
}
