// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/HttpUrl.h"

#include "platform/ZelvanoError.h"

// Takes a URL apart from left to right, each step working on what the one before left over. Errors
// quote the URL as it was given, fragment included.
HttpUrl ParseHttpUrl(const QString& url) {
    QString rest = url;
    // Cut first, so that a "://", "/" or ":" inside the fragment cannot be taken for a separator.
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) rest.truncate(hash);

    HttpUrl parsed;
    const qsizetype schemeEnd = rest.indexOf(QLatin1String("://"));
    if (schemeEnd < 0) throw ZelvanoError(QStringLiteral("Неверный адрес «%1»: нет схемы").arg(url));
    parsed.scheme = rest.left(schemeEnd);
    rest = rest.mid(schemeEnd + 3);

    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash < 0 ? rest : rest.left(slash);
    parsed.target = slash < 0 ? QStringLiteral("/") : rest.mid(slash);

    const qsizetype colon = authority.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const uint port = authority.mid(colon + 1).toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            throw ZelvanoError(QStringLiteral("Неверный порт в адресе «%1»").arg(url));
        parsed.port = static_cast<std::uint16_t>(port);
        authority.truncate(colon);
    }
    if (authority.isEmpty()) throw ZelvanoError(QStringLiteral("В адресе «%1» нет имени узла").arg(url));
    parsed.host = authority;
    return parsed;
}
