// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/OutboxSender.h"
#include "dispatch/ProductSettings.h"
#include "gateways/GatewayCatalogue.h"
#include "net/HttpClient.h"

#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>

class GatewaySecrets;

// What posting an outbox's rows to their gateways needs, copied so that the posts may
// run on a thread of their own: the request record and time limits of the client the
// options set up (its proxy, for one), the product settings, the user's gateways with
// their secrets already collected, and where connections go.
struct OutboxPostSettings {
    HttpRequestRecord request;
    HttpTimeouts timeouts;
    ProductSettings product = ProductSettings::Defaults();
    GatewayCatalogue catalogue;
    QList<QSslCertificate> extraTrusted;
    // By gateway id, by secret name.
    QHash<int, QHash<QString, QString>> secrets;
    // A connection whose waits end when `cancel` is cancelled.
    std::function<std::unique_ptr<HttpTransport>(std::shared_ptr<SendCancel> cancel)> transport;
};

// The secrets of every user's gateway among `gateways`, from `secrets` (which may ask
// the user: call it on the thread that may). A secret still missing is a ZelvanoError
// naming the gateway and the secret, and nothing is sent.
QHash<int, QHash<QString, QString>> CollectOutboxSecrets(const GatewayCatalogue& catalogue, GatewaySecrets& secrets,
                                                         const QList<int>& gateways);

// Posts a row as a single send to the row's number through its gateway would
// (PrepareSend and PostPreparedSend, with a fresh client on the settings' record),
// for OutboxSender. A gateway id whose file is gone or broken fails the row.
OutboxPost OutboxGatewayPost(OutboxPostSettings settings);

// The least time between two posts through a gateway: a user's gateway's
// "min_interval_ms", 0 for the built-in ones.
std::function<int(int gateway)> OutboxMinIntervals(const GatewayCatalogue& catalogue);
