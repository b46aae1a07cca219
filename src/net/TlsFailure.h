#pragma once

#include <QList>
#include <QSslError>
#include <QString>

// Why a TLS connection to a host failed, in the user's words: "Не удалось установить
// защищённое соединение с host: " and each verification error in Russian, or Qt's own
// description of a handshake that failed for another reason.
QString TlsFailureText(const QString& host, const QList<QSslError>& errors, const QString& handshakeError);
