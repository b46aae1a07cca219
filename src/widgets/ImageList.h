// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QMap>
#include <QString>

// The window's shared list of 16 x 16 pictures, addressed by index. The pictures are
// the files resources/imagelist/<index>-<name>.xpm, built into the program; adding a
// picture is adding such a file. An index without a picture gives a null icon. A
// picture is read the first time it is asked for, so that start-up reads only those
// it shows.
class TImageList {
public:
    TImageList();
    QIcon icon(int index) const;

private:
    QMap<int, QString> files_;
    mutable QMap<int, QIcon> icons_;
};
