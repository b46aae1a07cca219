// SPDX-License-Identifier: GPL-3.0-or-later
#include "addressbook/ContactFileDrop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

// Accepts exactly one local file URL and judges it by its last suffix alone: "a.b.VCF" passes, and
// the file itself is not opened.
QString ContactFileDropped(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    const QString path = urls.first().toLocalFile();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("vcf") && suffix != QLatin1String("vcard") && suffix != QLatin1String("csv"))
        return {};
    return path;
}
