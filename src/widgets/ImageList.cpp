#include "widgets/ImageList.h"

#include <QDir>

TImageList::TImageList() {
    const QDir pictures(QStringLiteral(":/imagelist"));
    for (const QString& name : pictures.entryList(QDir::Files)) {
        bool isIndexed = false;
        const int index = name.section(QLatin1Char('-'), 0, 0).toInt(&isIndexed);
        if (isIndexed) icons_.insert(index, QIcon(pictures.filePath(name)));
    }
}
