#pragma once

#include <QList>

class QTreeView;

// Makes a tree view look and act as a list in report view: grid lines between the
// cells, the columns at the widths given (in pixels), headers that can be clicked,
// and the selected row still marked when the list loses the focus.
void SetUpReportList(QTreeView* list, const QList<int>& columnWidths);
