// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ImageList.h"

#include <QDir>

// Maps indexes to paths first; icon() then creates and caches each picture.
TImageList::TImageList() {
    const QDir pictures(QStringLiteral(":/imagelist"));
    for (const QString& name : pictures.entryList(QDir::Files)) {
        bool isIndexed = false;
        // "12-open.xpm" gives 12; a name without a leading number is skipped, and a repeated index
        // keeps the file listed last.
        const int index = name.section(QLatin1Char('-'), 0, 0).toInt(&isIndexed);
        if (isIndexed) files_.insert(index, pictures.filePath(name));
    }
}

QIcon TImageList::icon(int index) const {
    const auto file = files_.constFind(index);
    if (file == files_.cend()) return {};
    auto icon = icons_.find(index);
    if (icon == icons_.end()) icon = icons_.insert(index, QIcon(*file));
    return *icon;
}
