#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/CodePage.h"

// A screen of character cells in memory: what a terminal back end draws into
// and what CTerminalScreen sends to the terminal, and what tests read back.

// Attributes of a cell, combined as bits.
inline constexpr std::uint8_t kCellBold = 0x01;
inline constexpr std::uint8_t kCellReverse = 0x02;
inline constexpr std::uint8_t kCellUnderline = 0x04;
inline constexpr std::uint8_t kCellDim = 0x08;

struct CellStyle {
    std::uint8_t attributes = 0;
    // An index into the colour pairs the screen defines; 0 is the terminal's
    // own foreground and background.
    std::uint8_t colourPair = 0;

    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The right half of a wide character holds this instead of a character.
inline constexpr char32_t kWideContinuation = 0;

struct Cell {
    char32_t ch = U' ';
    CellStyle style;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of cells; an empty one has no width or no height.
struct CellRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The cells two rectangles share; empty when they do not meet.
CellRect Intersect(CellRect a, CellRect b);

class CCellGrid {
public:
    CCellGrid(int columnCount, int rowCount);

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    // Resizing empties the grid: a back end lays every window out again.
    void Resize(int columnCount, int rowCount);

    // The cell at a position inside the grid.
    const Cell& At(int column, int row) const;

    // Every drawing operation below stays inside the clip rectangle, which is
    // the whole grid until set; a rectangle beyond the grid is cut to it.
    void SetClip(CellRect clip);
    void ResetClip();
    CellRect Clip() const { return m_clip; }

    void Clear(CellStyle style = {});
    void Fill(CellRect rect, char32_t ch, CellStyle style);
    // Sets the style of the cells of a rectangle, keeping their characters.
    void SetStyle(CellRect rect, CellStyle style);

    // Writes one character and returns the cells it took (1 or 2), counted
    // even where the clip cut it. A character that cannot be drawn, and
    // U+FFFD, become '?'. A wide character whose right half would fall outside the clip
    // shows as one blank instead of half a glyph. Writing over either half
    // of a wide character blanks its other half.
    int PutChar(int column, int row, char32_t ch, CellStyle style);

    // Writes text on one row from a column; returns the column after it.
    int WriteText(int column, int row, std::u32string_view text, CellStyle style);
    int WriteUtf8(int column, int row, std::string_view utf8, CellStyle style);
    // Code page 932, the system's own text.
    int WriteMultiByte(int column, int row, std::string_view multiByte, CellStyle style);

    // The rows as UTF-8, the right half of a wide character left out, so a
    // row reads as the terminal shows it. Trailing blanks are kept.
    std::vector<std::string> Lines() const;
    // The lines joined by '\n', each with its trailing blanks dropped.
    std::string Text() const;

private:
    Cell& CellAt(int column, int row) { return m_cells[static_cast<std::size_t>(row) * m_columns + column]; }
    bool InClip(int column, int row) const;
    // Blanks the other half of a wide character that a write to this cell
    // is about to break.
    void BreakWide(int column, int row);

    int m_columns = 0;
    int m_rows = 0;
    CellRect m_clip;
    std::vector<Cell> m_cells;
};

// The number of cells a text takes in a grid.
int TextWidth(std::u32string_view text);
