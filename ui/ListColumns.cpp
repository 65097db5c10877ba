/*
 * Inserts the columns at indices counted from 0, each heading passed through ResourceText first.
 */
#include "ListColumns.h"

#include "platform/dialog/ResourceModule.h"

void InsertColumns(CListCtrl& list, std::span<const ListColumn> columns)
{
    int index = 0;
    for (const ListColumn& column : columns)
        list.InsertColumn(index++, ResourceText(column.heading), column.format, column.width);
}
