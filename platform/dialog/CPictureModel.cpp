/*
 * Holds a picture's cells and cursor and works out where a key would take the cursor. CellAfterKey
 * only computes a cell; the cursor moves when that result is given to SetCursor.
 */
#include "CPictureModel.h"

#include <algorithm>

void CPictureModel::SetCells(int columns, std::vector<std::uint8_t> values, std::vector<std::uint8_t> marks)
{
    m_columns = std::max(columns, 1);
    m_values = std::move(values);
    // The values must be in place first, because SetMarks cuts or zero-fills the marks to their
    // number.
    SetMarks(std::move(marks));
    if (!HasCell(m_cursor))
        m_cursor = -1;
}

void CPictureModel::SetMarks(std::vector<std::uint8_t> marks)
{
    m_marks = std::move(marks);
    m_marks.resize(m_values.size(), 0);
}

int CPictureModel::SetCursor(int cell)
{
    const int previous = m_cursor;
    m_cursor = HasCell(cell) ? cell : -1;
    return previous;
}

PictureCellStyle CPictureModel::StyleOf(std::uint8_t value) const
{
    if (value < m_styles.size())
        return m_styles[value];
    return {RGB(128, 128, 128), '?'};
}

int CPictureModel::CellAfterKey(int virtualKey) const
{
    if (m_values.empty())
        return -1;
    // Without a cursor even End gives cell 0.
    if (m_cursor < 0)
        return virtualKey == VK_LEFT || virtualKey == VK_RIGHT || virtualKey == VK_UP || virtualKey == VK_DOWN ||
                       virtualKey == VK_HOME || virtualKey == VK_END
                   ? 0
                   : -1;
    const int column = m_cursor % m_columns;
    switch (virtualKey) {
    case VK_LEFT: return column > 0 ? m_cursor - 1 : m_cursor;
    case VK_RIGHT: return column + 1 < m_columns && m_cursor + 1 < CellCount() ? m_cursor + 1 : m_cursor;
    case VK_UP: return m_cursor >= m_columns ? m_cursor - m_columns : m_cursor;
    // The last row may be short: Down from above its end goes to its last cell.
    case VK_DOWN:
        // With 10 cells in 4 columns, Down from 5 gives 9; from 7, 11 is past the end but a row
        // follows, so 9; from 8, in the last row, it stays.
        return m_cursor + m_columns < CellCount() ? m_cursor + m_columns
               : m_cursor / m_columns + 1 < Rows() ? CellCount() - 1
                                                   : m_cursor;
    case VK_HOME: return 0;
    case VK_END: return CellCount() - 1;
    default: return -1;
    }
}
