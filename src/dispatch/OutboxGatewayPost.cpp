// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatch/OutboxGatewayPost.h"

#include "dispatch/DispatchSend.h"
#include "dispatch/RecipientKind.h"
#include "dispatch/SendStamp.h"
#include "gateways/GatewaySecrets.h"
#include "net/SendCancel.h"
#include "net/TcpTransport.h"

#include <QSet>

// Joins the outbox's sender to the gateways. Secrets are gathered first, on a thread that may ask
// the user, and go into the settings with the catalogue. The function made from those settings
// then posts one row at a time with a new client, and the interval lookup tells the sender how far
// apart posts must be.
QHash<int, QHash<QString, QString>> CollectOutboxSecrets(const GatewayCatalogue& catalogue, GatewaySecrets& secrets,
                                                         const QList<int>& gateways) {
    QHash<int, QHash<QString, QString>> collected;
    for (int id : QSet<int>(gateways.begin(), gateways.end())) {
        if (!IsUserGatewayId(id)) continue;
        // A gateway whose file is gone or broken fails its rows when they are posted,
        // saying so; it keeps none of the others from going.
        if (const UserGateway* gateway = catalogue.Find(id)) collected.insert(id, secrets.Collect(*gateway));
    }
    return collected;
}

OutboxPost OutboxGatewayPost(OutboxPostSettings settings) {
    // Copies of the returned function share this one constant block, which lives as long as the
    // last of them.
    auto shared = std::make_shared<const OutboxPostSettings>(std::move(settings));
    return [shared](const OutboxRow& row, const std::shared_ptr<SendCancel>& cancel) {
        const OutboxPostSettings& s = *shared;
        HttpClient client(s.transport ? s.transport(cancel)
                                      : std::make_unique<TcpTransport>(TcpTransport::Redirect{},
                                                                       TcpTransport::SystemStoreCheck{}, cancel));
        client.Request = s.request;
        client.timeouts = s.timeouts;

        // Secrets from memory only: a post on the sender's thread never asks anyone.
        GatewaySecrets secrets(GatewaySecrets::Sources{});
        // A gateway with nothing collected, such as a built-in one, gives an empty hash here, so
        // the loop stores nothing.
        const QHash<QString, QString> known = s.secrets.value(row.gateway);
        for (auto it = known.cbegin(); it != known.cend(); ++it) secrets.Store(row.gateway, it.key(), it.value());
        const UserGateways gateways{s.catalogue, secrets, s.extraTrusted};

        // The stamp is captured at each post, not when the row was queued, so a retry carries a
        // new one.
        const SendInput input{.recipientKind = kAddressBookRecipient,
                              .operatorCode = row.gateway,
                              .number = row.number,
                              .message = row.text,
                              .stamp = CaptureSendStamp()};
        // Exceptions pass through untouched: OutboxSender judges the row by their type, and a
        // plain return counts as sent.
        PostPreparedSend(client, s.product, PrepareSend(client, s.product, input, &gateways));
    };
}

std::function<int(int gateway)> OutboxMinIntervals(const GatewayCatalogue& catalogue) {
    QHash<int, int> intervals;
    for (const GatewayFileEntry& entry : catalogue.entries())
        if (entry.gateway && entry.gateway->minIntervalMs > 0)
            intervals.insert(entry.gateway->id, entry.gateway->minIntervalMs);
    // The lookup holds its own copy of the intervals, so the catalogue need not outlive it.
    return [intervals](int gateway) { return intervals.value(gateway, 0); };
}
