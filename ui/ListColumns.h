#pragma once

#include <span>

#include "platform/dialog/CListCtrl.h"

// A column of a window's report list as its window lays it out: the heading
// in UTF-8, the alignment (LVCFMT_LEFT or LVCFMT_RIGHT) and the width in
// pixels.
struct ListColumn {
    const char* heading;
    int format;
    int width;
};

// Gives `list` the columns, in order, their headings in code page 932.
void InsertColumns(CListCtrl& list, std::span<const ListColumn> columns);
