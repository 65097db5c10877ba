/*
 * Keeps a row-major array of character cells and draws into it under a clip rectangle. Fills and
 * the text writers, which first decode their bytes to UTF-32, go through the single-character
 * write, which alone decides width, clipping and the repair of split wide characters; restyling
 * touches the cells directly. Resizing drops both contents and clip, so a clip has to be set again
 * afterwards. Reading back skips the right halves of wide characters.
 */
#include "CCellGrid.h"

#include <algorithm>

#include "CharacterWidth.h"
#include "platform/text/CodePage.h"

CellRect Intersect(CellRect a, CellRect b)
{
    // Disjoint inputs give a negative difference, which is raised to 0: columns 0 to 10 against 12
    // to 16 give left 12, right 10, width 0.
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    const int right = std::min(a.Right(), b.Right());
    const int bottom = std::min(a.Bottom(), b.Bottom());
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}


CCellGrid::CCellGrid(int columnCount, int rowCount)
{
    Resize(columnCount, rowCount);
}

void CCellGrid::Resize(int columnCount, int rowCount)
{
    m_columns = std::max(0, columnCount);
    m_rows = std::max(0, rowCount);
    m_cells.assign(static_cast<std::size_t>(m_columns) * m_rows, Cell{});
    // A clip kept from a larger grid would let writes index past the new cells.
    ResetClip();
}

const Cell& CCellGrid::At(int column, int row) const
{
    // Nothing checks the position here. With 80 columns, column 5 of row 2 is index 165.
    return m_cells[static_cast<std::size_t>(row) * m_columns + column];
}

void CCellGrid::SetClip(CellRect clip)
{
    // Cutting the clip to the grid is what lets drawing code index any cell inside the clip
    // without a further bounds check.
    m_clip = Intersect(clip, {0, 0, m_columns, m_rows});
}

void CCellGrid::ResetClip()
{
    m_clip = {0, 0, m_columns, m_rows};
}

bool CCellGrid::InClip(int column, int row) const
{
    return column >= m_clip.left && column < m_clip.Right() && row >= m_clip.top && row < m_clip.Bottom();
}

void CCellGrid::BreakWide(int column, int row)
{
    Cell& cell = CellAt(column, row);
    // The cell itself is left alone, since the caller overwrites it next; only the orphaned half
    // becomes a blank, keeping its style.
    if (cell.ch == kWideContinuation && column > 0) {
        CellAt(column - 1, row).ch = U' ';
    } else if (column + 1 < m_columns && CellAt(column + 1, row).ch == kWideContinuation) {
        CellAt(column + 1, row).ch = U' ';
    }
}

void CCellGrid::Clear(CellStyle style)
{
    Fill(m_clip, U' ', style);
}

void CCellGrid::Fill(CellRect rect, char32_t ch, CellStyle style)
{
    const CellRect area = Intersect(rect, m_clip);
    for (int row = area.top; row < area.Bottom(); ++row) {
        for (int column = area.left; column < area.Right();) {
            // Stepping by the width returned keeps a wide fill character from overwriting its own
            // right half.
            column += PutChar(column, row, ch, style);
        }
    }
}

void CCellGrid::SetStyle(CellRect rect, CellStyle style)
{
    const CellRect area = Intersect(rect, m_clip);
    for (int row = area.top; row < area.Bottom(); ++row) {
        for (int column = area.left; column < area.Right(); ++column) {
            CellAt(column, row).style = style;
        }
    }
}

int CCellGrid::PutChar(int column, int row, char32_t ch, CellStyle style)
{
    // U+FFFD, which the code-page conversion puts for each byte it cannot
    // read, is of ambiguous width: a terminal set up for CJK would draw it
    // two cells wide and shift the rest of the dump's row.
    if (!IsDrawable(ch) || ch == 0xFFFD) {
        ch = U'?';
    }
    const int width = CharacterWidth(ch);
    if (width == 1) {
        if (InClip(column, row)) {
            BreakWide(column, row);
            CellAt(column, row) = {ch, style};
        }
        return 1;
    }
    const bool leftIn = InClip(column, row);
    const bool rightIn = InClip(column + 1, row);
    if (leftIn && rightIn) {
        BreakWide(column, row);
        // Both cells may belong to different wide characters: with pairs at 3-4 and 5-6, a write
        // at 4 blanks 3 and 6.
        BreakWide(column + 1, row);
        CellAt(column, row) = {ch, style};
        CellAt(column + 1, row) = {kWideContinuation, style};
    } else if (leftIn || rightIn) {
        // With the clip ending before column 10, a wide character at 9 leaves a blank there and
        // still counts as 2, so following text keeps its position.
        PutChar(leftIn ? column : column + 1, row, U' ', style);
    }
    return 2;
}

int CCellGrid::WriteText(int column, int row, std::u32string_view text, CellStyle style)
{
    for (char32_t ch : text) {
        // Nothing to the right of the clip can show; stop rather than walk
        // a long text to its end.
        if (column >= m_clip.Right()) {
            break;
        }
        column += PutChar(column, row, ch, style);
    }
    // After an early stop this is where writing stopped, not where the whole text would have
    // ended.
    return column;
}

int CCellGrid::WriteUtf8(int column, int row, std::string_view utf8, CellStyle style)
{
    return WriteText(column, row, Utf8ToUtf32(utf8), style);
}

int CCellGrid::WriteMultiByte(int column, int row, std::string_view multiByte, CellStyle style)
{
    return WriteText(column, row, MultiByteToUtf32(multiByte), style);
}

std::vector<std::string> CCellGrid::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_rows);
    for (int row = 0; row < m_rows; ++row) {
        std::string line;
        for (int column = 0; column < m_columns; ++column) {
            const char32_t ch = At(column, row).ch;
            if (ch != kWideContinuation) {
                AppendUtf8(line, ch);
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string CCellGrid::Text() const
{
    std::string text;
    for (std::string line : Lines()) {
        // For a row of blanks the search returns npos, and adding 1 wraps to 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        text += '\n';
    }
    return text;
}

int TextWidth(std::u32string_view text)
{
    int width = 0;
    for (char32_t ch : text) {
        // An undrawable character counts as 1 because it is drawn as '?'.
        width += IsDrawable(ch) ? CharacterWidth(ch) : 1;
    }
    return width;
}
