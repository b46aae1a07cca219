// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

// The largest certificate file read, for a gateway's "ca_file" and zelvano-send's
// --cacert alike.
constexpr qint64 kCertificateFileMaxBytes = 1024 * 1024;

// The certificates of a PEM or DER file. A file that is not a regular one, is bigger
// than kCertificateFileMaxBytes, cannot be read or holds no certificate is a
// ZelvanoError naming the path and why.
QList<QSslCertificate> ReadCertificateFile(const QString& path);
