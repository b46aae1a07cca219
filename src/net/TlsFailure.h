// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSslError>
#include <QString>

// Why a TLS connection to a host failed, in the user's words: "Не удалось установить
// защищённое соединение с host: " and each verification error in Russian, or Qt's own
// description of a handshake that failed for another reason.
QString TlsFailureText(const QString& host, const QList<QSslError>& errors, const QString& handshakeError);

// The same for a certificate the handshake let through but the program refuses:
// one that names the host only in its subject's common name, not in subjectAltName.
QString AltNameFailureText(const QString& host);
