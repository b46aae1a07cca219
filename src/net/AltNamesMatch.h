// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSslCertificate>
#include <QString>

// Whether the certificate's subjectAltName names the host: for a host name a DNS entry
// equal to it (letter case and a final dot aside) or a wildcard "*.rest" standing for
// its whole first label, for an address an IP address entry equal to it. The subject's
// common name does not count, as browsers have it.
bool AltNamesMatch(const QSslCertificate& certificate, const QString& host);
