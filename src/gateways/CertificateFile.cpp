// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateways/CertificateFile.h"

#include "platform/ReadSmallFile.h"
#include "platform/ZelvanoError.h"

// Reads the file once, within the size limit, and tries its bytes as PEM and then as DER, so the
// caller need not know the format.
QList<QSslCertificate> ReadCertificateFile(const QString& path) {
    QByteArray bytes;
    try {
        bytes = ReadSmallFile(path, kCertificateFileMaxBytes);
    } catch (const ZelvanoError& e) {
        throw ZelvanoError(QStringLiteral("не удаётся прочитать «%1»: %2").arg(path, e.message()));
    }
    QList<QSslCertificate> certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
    // Bytes that do not parse give an empty list, not an exception, so emptiness decides.
    if (certificates.isEmpty()) certificates = QSslCertificate::fromData(bytes, QSsl::Der);
    if (certificates.isEmpty()) throw ZelvanoError(QStringLiteral("в «%1» нет сертификатов (PEM или DER)").arg(path));
    return certificates;
}
