// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/AltNamesMatch.h"

#include <QHostAddress>

namespace {

// Both the host and each DNS entry pass through here before they are compared, so "Example.NET."
// equals "example.net"; one final dot is dropped, no more.
QString normalized(const QString& name) {
    QString out = name.toLower();
    if (out.endsWith(QLatin1Char('.'))) out.chop(1);
    return out;
}

}  // namespace

bool AltNamesMatch(const QSslCertificate& certificate, const QString& host) {
    const auto names = certificate.subjectAlternativeNames();
    const QHostAddress address(host);
    // A host that parses as an address is matched against IP entries alone; DNS entries are not
    // looked at.
    if (!address.isNull()) {
        for (const QString& entry : names.values(QSsl::IpAddressEntry))
            if (QHostAddress(entry).isEqual(address, QHostAddress::StrictConversion)) return true;
        return false;
    }
    const QString wanted = normalized(host);
    // For "a.example.net" this is 1, leaving "example.net" to compare with "*.example.net"; -1 or
    // 0 means no first label to stand for.
    const qsizetype firstDot = wanted.indexOf(QLatin1Char('.'));
    for (const QString& entry : names.values(QSsl::DnsEntry)) {
        const QString name = normalized(entry);
        if (name == wanted) return true;
        // "*.example.net" stands for one label, and never for a whole domain of the
        // top level ("*.net").
        if (name.startsWith(QLatin1String("*.")) && name.indexOf(QLatin1Char('.'), 2) > 0 && firstDot > 0 &&
            QStringView(wanted).mid(firstDot + 1) == QStringView(name).mid(2))
            return true;
    }
    return false;
}
