#pragma once

#include <QIcon>
#include <QMap>

// The window's shared list of 16 x 16 pictures, addressed by index. The pictures are
// the files resources/imagelist/<index>-<name>.xpm, built into the program; adding a
// picture is adding such a file. An index without a picture gives a null icon.
class TImageList {
public:
    TImageList();
    QIcon icon(int index) const { return icons_.value(index); }

private:
    QMap<int, QIcon> icons_;
};
