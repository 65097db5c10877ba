#pragma once

#include <cstdint>
#include <vector>

#include "PictureMessages.h"
#include "platform/text/CString.h"

// A cell picture's state as the program set it and the user moved it: the
// styles, the cells with their marks, the cursor and the description of the
// cursor's cell. Where the arrows take the cursor is decided here, so that
// every back end moves it alike.
class CPictureModel {
public:
    void SetStyles(std::vector<PictureCellStyle> styles) { m_styles = std::move(styles); }
    // The cursor stays on its cell when the cell still exists.
    void SetCells(int columns, std::vector<std::uint8_t> values, std::vector<std::uint8_t> marks);
    void SetMarks(std::vector<std::uint8_t> marks);
    // -1, or a cell that exists; the previous cursor.
    int SetCursor(int cell);
    void SetDescription(const CString& text) { m_description = text; }

    int Columns() const { return m_columns; }
    int Rows() const { return m_columns > 0 ? (CellCount() + m_columns - 1) / m_columns : 0; }
    int CellCount() const { return static_cast<int>(m_values.size()); }
    bool HasCell(int cell) const { return cell >= 0 && cell < CellCount(); }
    std::uint8_t Value(int cell) const { return m_values[static_cast<std::size_t>(cell)]; }
    std::uint8_t Marks(int cell) const { return m_marks[static_cast<std::size_t>(cell)]; }
    // The style of a value; a value without one is drawn as '?' in grey.
    PictureCellStyle StyleOf(std::uint8_t value) const;
    int Cursor() const { return m_cursor; }
    const CString& Description() const { return m_description; }

    // The cell a key (VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END)
    // takes the cursor to; without a cursor, the first cell. -1 for another
    // key or an empty picture. The arrows stop at the picture's edges.
    int CellAfterKey(int virtualKey) const;

private:
    std::vector<PictureCellStyle> m_styles;
    std::vector<std::uint8_t> m_values;
    std::vector<std::uint8_t> m_marks;
    int m_columns = 0;
    int m_cursor = -1;
    CString m_description;
};
