/*
 * Files the pictures in ":/imagelist" under their leading number: "12-x.png" becomes icon 12, and
 * a name without "digits-" is skipped.
 */
#include "window/ImageList.h"

#include <QDir>
#include <QRegularExpression>

TImageList::TImageList() {
    static const QRegularExpression indexed(QStringLiteral(R"(^(\d+)-)"));
    const QDir pictures(QStringLiteral(":/imagelist"));
    for (const QString& name : pictures.entryList(QDir::Files)) {
        const auto m = indexed.match(name);
        if (m.hasMatch()) icons_.insert(m.captured(1).toInt(), QIcon(pictures.filePath(name)));
    }
}
