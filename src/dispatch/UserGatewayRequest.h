// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/UserGateway.h"
#include "net/ApiRequest.h"

#include <QHash>
#include <QString>

// The message as a user's gateway takes it: without the characters of code 32 or less
// at either end, every line break a single LF.
QString UserGatewayMessage(const QString& typed);

// The request a user's gateway wants for one message, every placeholder escaped for
// where it lands: percent-encoded in the URL (in the gateway's charset), form-encoded
// in a form, JSON-escaped in a JSON body; a header value as it is. Besides the file's
// headers it carries Authorization for basic_auth, and User-Agent and Content-Type
// unless the file names them.
// A header value that would hold a control character (CR, LF, NUL, TAB, ESC, DEL,
// C1 and the rest), a Basic user name with ":", a secret
// missing from `secrets` or a character the charset cannot hold is a ZelvanoError,
// and nothing is sent; its text names neither value nor secret.
ApiRequest BuildUserGatewayRequest(const UserGateway& gateway, const QString& number, const QString& message,
                                   const QHash<QString, QString>& secrets);

// The same request with every secret shown as "***", to show what would be sent; it
// needs no secret.
ApiRequest BuildMaskedUserGatewayRequest(const UserGateway& gateway, const QString& number, const QString& message);
