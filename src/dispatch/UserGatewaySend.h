// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatch/SecretMask.h"
#include "gateways/UserGateway.h"
#include "net/ApiRequest.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

class GatewaySecrets;
class HttpClient;

// A send to a user's gateway made ready on the thread that may ask the user for a
// secret: the request with its secrets in place, the rules that judge the reply, and
// the mask for what the gateway writes back. It owns copies of all it needs, so the
// post may run on another thread.
struct PreparedGatewaySend {
    UserGateway gateway;
    ApiRequest request;
    SecretMask mask;  // the secrets in every form the request carries them
};

// A number the gateway cannot take (it wants 10 to 15 digits) is a ZelvanoError.
void CheckUserGatewayNumber(const UserGateway& gateway, const QString& number);

// Checks the number, collects the gateway's secrets (asking for
// missing ones) and builds the request; extraTrusted is trusted for an https gateway
// besides its own ca_file and the system's store. What fails is a ZelvanoError and
// nothing is sent; a secret the gateway's charset cannot hold is named, not the
// character.
PreparedGatewaySend PrepareGatewaySend(const UserGateway& gateway, const QString& number, const QString& typedMessage,
                                       GatewaySecrets& secrets, const QList<QSslCertificate>& extraTrusted = {});

// Sends the request and judges the reply. A message the gateway did not take, or a
// failure on the way, is a ZelvanoError; what it quotes of the gateway's text goes
// through the send's mask, so it holds none of the secrets even when the gateway
// echoed one. A SendUncertainError when the request went out and its reply could not
// be read whole.
void PostGatewaySend(HttpClient& client, const PreparedGatewaySend& send);
