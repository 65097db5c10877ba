#pragma once

#include <cstddef>
#include <string>

#include "platform/dialog/terminal/CCellGrid.h"

// The bytes of the cells that differ between two grids, as UTF-8: what a
// terminal must be sent at the least, before any cursor move.
inline std::size_t ChangedCellBytes(const CCellGrid& before, const CCellGrid& after)
{
    std::size_t bytes = 0;
    for (int row = 0; row < after.Rows(); ++row) {
        for (int column = 0; column < after.Columns(); ++column) {
            const Cell& cell = after.At(column, row);
            if (cell != before.At(column, row) && cell.ch != kWideContinuation) {
                std::string utf8;
                AppendUtf8(utf8, cell.ch);
                bytes += utf8.size();
            }
        }
    }
    return bytes;
}
