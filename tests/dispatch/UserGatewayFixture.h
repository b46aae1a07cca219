// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateways/GatewayFile.h"

#include <QFile>
#include <QSslCertificate>
#include <QString>

#include <stdexcept>

// A user's gateway read from the text of its file, as the tests write them.
inline UserGateway GatewayFrom(const char* json) {
    GatewayFileResult read = ParseGatewayFile(QByteArray(json), QStringLiteral("test.json"), {});
    if (!read.gateway) throw std::runtime_error(read.problem.reason.toStdString());
    return *read.gateway;
}

// The test certificate authority that signed the HTTPS fake's certificate.
inline QList<QSslCertificate> TestCa() {
    QFile file(QStringLiteral(ZELVANO_TEST_TLS_DIR "/test-ca.pem"));
    file.open(QIODevice::ReadOnly);
    return QSslCertificate::fromData(file.readAll());
}

// What every request of a user's gateway carries as its User-Agent.
inline const QByteArray kZelvanoAgent = "User-Agent: Zelvano/" ZELVANO_VERSION_TEXT "\r\n";
