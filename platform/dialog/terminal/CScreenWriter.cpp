#include "CScreenWriter.h"

#include <curses.h>

namespace {

std::string Expand(const std::string& cap, int first, int second = 0)
{
    if (cap.empty()) {
        return {};
    }
    const char* result = tiparm(cap.c_str(), first, second);
    return result != nullptr ? std::string(result) : std::string();
}

}  // namespace

CScreenWriter::CScreenWriter(TerminalCaps caps)
    : m_caps(std::move(caps))
{
}

void CScreenWriter::SetColourPair(int index, int foreground, int background)
{
    if (index > 0 && index < kColourPairs) {
        m_pairs[static_cast<std::size_t>(index)] = {foreground, background};
        // Cells already shown in this pair keep their old colours until sent
        // again; the simplest honest answer is to send everything.
        Invalidate();
    }
}

void CScreenWriter::Invalidate()
{
    m_valid = false;
}

std::string CScreenWriter::Update(const CCellGrid& grid)
{
    std::string out;
    if (!m_valid || grid.Columns() != m_columns || grid.Rows() != m_rows) {
        m_columns = grid.Columns();
        m_rows = grid.Rows();
        m_shown.assign(static_cast<std::size_t>(m_columns) * m_rows, Cell{});
        m_styleKnown = false;
        ApplyStyle(CellStyle{}, out);
        // Clearing in the default style leaves every cell a blank of pair 0,
        // which is what m_shown now holds; it also homes the cursor.
        out += m_caps.clearScreen;
        m_cursorColumn = 0;
        m_cursorRow = 0;
        m_valid = true;
    }
    const bool lastCellScrolls = m_caps.autoRightMargin && !m_caps.eatNewlineGlitch;
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns;) {
            const Cell& want = grid.At(column, row);
            if (want.ch == kWideContinuation) {
                // A right half without its left one: nothing a terminal can show.
                ++column;
                continue;
            }
            const int width = column + 1 < m_columns && grid.At(column + 1, row).ch == kWideContinuation ? 2 : 1;
            const bool changed =
                want != Shown(column, row) || (width == 2 && grid.At(column + 1, row) != Shown(column + 1, row));
            if (!changed || (lastCellScrolls && row == m_rows - 1 && column + width == m_columns)) {
                column += width;
                continue;
            }
            MoveTo(grid, column, row, out);
            ApplyStyle(want.style, out);
            AppendUtf8(out, want.ch);
            SetShown(column, row, want);
            if (width == 2) {
                SetShown(column + 1, row, grid.At(column + 1, row));
            }
            column += width;
            m_cursorColumn = column < m_columns ? column : -1;
            m_cursorRow = column < m_columns ? row : -1;
        }
    }
    return out;
}

bool CScreenWriter::GapBytes(const CCellGrid& grid, int row, int from, int to, std::string& bytes) const
{
    for (int column = from; column < to; ++column) {
        const Cell& cell = grid.At(column, row);
        if (cell.ch == kWideContinuation) {
            continue;
        }
        if (!m_styleKnown || cell.style != m_style || cell != Shown(column, row)) {
            return false;
        }
        AppendUtf8(bytes, cell.ch);
    }
    return true;
}

void CScreenWriter::MoveTo(const CCellGrid& grid, int column, int row, std::string& out)
{
    if (m_cursorRow == row && m_cursorColumn == column) {
        return;
    }
    std::string best = Expand(m_caps.cursorAddress, row, column);
    auto consider = [&best](std::string candidate) {
        if (!candidate.empty() && candidate.size() < best.size()) {
            best = std::move(candidate);
        }
    };
    if (m_cursorRow == row && m_cursorColumn >= 0) {
        consider(HorizontalMove(grid, column, row));
    } else if (m_cursorRow >= 0 && m_cursorColumn >= 0 && row > m_cursorRow) {
        // Down the rows, then along: a page's address column changes one
        // cell a row, where a short move down beats a whole address. A
        // cursor never moves down from the last row, so nothing scrolls.
        std::string down = Expand(m_caps.rowAddress, row);
        const std::string steps = Expand(m_caps.parmDownCursor, row - m_cursorRow);
        if (down.empty() || (!steps.empty() && steps.size() < down.size()))
            down = steps;
        // Where the next row is one byte away: a newline, unless the output
        // would turn it into a return to the first column as well.
        const bool oneRow = !m_caps.cursorDown.empty() && (m_caps.cursorDown != "\n" || !m_caps.newlineReturns);
        if (row == m_cursorRow + 1 && oneRow && (down.empty() || m_caps.cursorDown.size() < down.size()))
            down = m_caps.cursorDown;
        if (!down.empty()) {
            std::string along;
            if (column != m_cursorColumn) {
                along = HorizontalMove(grid, column, row);
                if (along.empty())
                    down.clear();
            }
            consider(down + along);
        }
    }
    out += best;
    m_cursorColumn = column;
    m_cursorRow = row;
}

std::string CScreenWriter::HorizontalMove(const CCellGrid& grid, int column, int row) const
{
    // The shortest way along a row from the cursor's column; empty when
    // the terminal has none.
    std::string best = Expand(m_caps.columnAddress, column);
    auto consider = [&best](std::string candidate) {
        if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) {
            best = std::move(candidate);
        }
    };
    if (column == m_cursorColumn - 1) {
        consider(m_caps.cursorLeft);
    }
    if (column > m_cursorColumn) {
        consider(Expand(m_caps.parmRightCursor, column - m_cursorColumn));
        // Re-sending what is there already is often shorter than a move
        // over it: a space between two changed hex pairs is one byte.
        std::string gap;
        if (GapBytes(grid, row, m_cursorColumn, column, gap) && (best.empty() || gap.size() <= best.size())) {
            best = std::move(gap);
        }
    }
    return best;
}

void CScreenWriter::ApplyStyle(CellStyle style, std::string& out)
{
    if (m_styleKnown && style == m_style) {
        return;
    }
    out += m_caps.exitAttributes;
    const std::pair<std::uint8_t, const std::string*> attributes[] = {
        {kCellBold, &m_caps.enterBold},
        {kCellReverse, &m_caps.enterReverse},
        {kCellUnderline, &m_caps.enterUnderline},
        {kCellDim, &m_caps.enterDim},
    };
    for (const auto& [bit, cap] : attributes) {
        if (style.attributes & bit) {
            out += *cap;
        }
    }
    if (style.colourPair > 0 && style.colourPair < kColourPairs && m_caps.colours > 0) {
        const Colours& colours = m_pairs[style.colourPair];
        if (colours.foreground >= 0 && colours.foreground < m_caps.colours) {
            out += Expand(m_caps.setForeground, colours.foreground);
        }
        if (colours.background >= 0 && colours.background < m_caps.colours) {
            out += Expand(m_caps.setBackground, colours.background);
        }
    }
    m_style = style;
    m_styleKnown = true;
}
