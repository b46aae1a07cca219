// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/TlsFailure.h"

namespace {

// Turns certificate verification errors into one Russian sentence for the user. TlsFailureText
// sends each error through reasonOf, which folds related codes into a shared wording, and joins
// the distinct results after the host name. AltNameFailureText takes no error list, since its
// sentence has a single fixed reason. A code without a case of its own still reaches the user,
// carried by Qt's errorString.
QString reasonOf(const QSslError& error, const QString& host) {
    switch (error.error()) {
        case QSslError::SelfSignedCertificate:
            return QStringLiteral("сертификат сервера самоподписанный, ему нет доверия");
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
            return QStringLiteral("сертификат сервера не заверен доверенным центром сертификации");
        case QSslError::CertificateRejected:
        case QSslError::InvalidCaCertificate:
        case QSslError::InvalidPurpose:
            return QStringLiteral("сертификат сервера не годится для защищённого соединения");
        case QSslError::CertificateExpired:
            return QStringLiteral("срок действия сертификата сервера истёк");
        case QSslError::CertificateNotYetValid:
            return QStringLiteral("срок действия сертификата сервера ещё не наступил");
        case QSslError::HostNameMismatch:
            return QStringLiteral("сертификат сервера выдан не для %1").arg(host);
        case QSslError::CertificateRevoked:
            return QStringLiteral("сертификат сервера отозван");
        case QSslError::CertificateSignatureFailed:
        case QSslError::UnableToDecryptCertificateSignature:
            return QStringLiteral("подпись сертификата сервера неверна");
        case QSslError::NoPeerCertificate:
            return QStringLiteral("сервер не предъявил сертификат");
        default:
            return QStringLiteral("ошибка проверки сертификата (%1)").arg(error.errorString());
    }
}

}  // namespace

QString TlsFailureText(const QString& host, const QList<QSslError>& errors, const QString& handshakeError) {
    QStringList reasons;
    for (const QSslError& error : errors) {
        const QString reason = reasonOf(error, host);
        // Codes that share a wording count once: UnableToGetLocalIssuerCertificate followed by
        // UnableToVerifyFirstCertificate gives a single reason. The order of first appearance is
        // kept.
        if (!reasons.contains(reason)) reasons.append(reason);
    }
    // handshakeError is shown only when the list gave no reason; a certificate error displaces it.
    if (reasons.isEmpty()) reasons.append(QStringLiteral("ошибка TLS (%1)").arg(handshakeError));
    // The two-argument arg fills both places in one pass, so a "%2" inside host or a reason is not
    // taken for a marker.
    return QStringLiteral("Не удалось установить защищённое соединение с %1: %2")
        .arg(host, reasons.join(QStringLiteral("; ")));
}

QString AltNameFailureText(const QString& host) {
    return QStringLiteral(
               "Не удалось установить защищённое соединение с %1: сертификат сервера называет %1 лишь в поле CN, "
               "а не в subjectAltName")
        .arg(host);
}
