// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/DispatchSend.h"
#include "gateways/GatewayCatalogue.h"
#include "gateways/GatewaySecrets.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>

class HttpClient;
class Keyring;
class ToolOutput;

// zelvano-send's options for the user's own gateways.
struct GatewayOptions {
    QString gateway;      // --gateway: an id or a name
    bool list = false;    // --list-gateways
    bool dryRun = false;  // --dry-run
    QString caCertFile;   // --cacert
};

// Takes one option of the user's gateways, reading its value through `value` and
// refusing one given with --x=... through `noValue`; false when the option is none of
// these.
bool ParseGatewayOption(const QString& name, const std::function<QString()>& value,
                        const std::function<void()>& noValue, GatewayOptions& options);

// The usage lines of these options.
QString GatewayOptionsUsage();

// What a send to a user's gateway needs from a shell: the catalogue of the gateways
// folder, the secrets (ZELVANO_SECRET_<NAME> first, then the keyring, never asked
// for), and the certificates of --cacert. The keyring needs a QCoreApplication.
class CommandLineGateways {
public:
    // A --cacert file that is not a regular file of at most 1 MB, cannot be read or
    // holds no certificate is a ZelvanoError. A keyring out of use is told on the
    // output's standard error.
    CommandLineGateways(const GatewayOptions& options, ToolOutput& output);
    ~CommandLineGateways();

    const GatewayCatalogue& catalogue() const { return catalogue_; }
    GatewaySecrets& secrets() { return secrets_; }
    UserGateways view() { return {catalogue_, secrets_, extraTrusted_}; }

private:
    GatewayCatalogue catalogue_;
    std::unique_ptr<Keyring> keyring_;
    GatewaySecrets secrets_;
    QList<QSslCertificate> extraTrusted_;
};

// --list-gateways: every gateway file of the folder with its state, one per line,
// every control character escaped. A folder that cannot be read is said on standard
// error and gives false.
bool ListGateways(CommandLineGateways& gateways, ToolOutput& output);

// --dry-run: the bytes of the request a send would make, with every secret of a
// user's gateway shown as "***" and every control character but the CR LF of the
// framing escaped (EscapeControlBytes); nothing is sent and no secret is read. For a
// built-in gateway the client is the one PrepareSend set up. A number or text the
// gateway refuses is a ZelvanoError.
QByteArray DryRunRequest(HttpClient& client, const PreparedSend& builtIn, const UserGateway* gateway,
                         const QString& number, const QString& text);
