#pragma once

#include <array>
#include <string>
#include <vector>

#include "CCellGrid.h"
#include "TerminalCaps.h"

// Turns a cell grid into the bytes that bring a terminal from what it shows
// to the grid: only changed cells are sent, each run after the cheapest
// cursor move, or after re-sending the few unchanged cells between two runs
// when that costs fewer bytes than a move. No terminal is needed: it works
// on the capability strings alone, so that tests replay its output.
class CScreenWriter {
public:
    static constexpr int kColourPairs = 16;

    explicit CScreenWriter(TerminalCaps caps);

    // Gives a colour pair of the cells' style its terminal colours (terminfo
    // colour numbers, −1 for the terminal's own). Pair 0 stays the default.
    void SetColourPair(int index, int foreground, int background);
    // The colours the terminal has (terminfo's colors; 0: none).
    int ColourCount() const { return m_caps.colours; }

    // The bytes to send for `grid`; afterwards they are taken as shown.
    std::string Update(const CCellGrid& grid);

    // What the terminal shows is unknown (a new session, a new size, Ctrl+L):
    // the next update clears the screen and sends every cell.
    void Invalidate();

private:
    struct Colours {
        int foreground = -1;
        int background = -1;
    };

    const Cell& Shown(int column, int row) const
    {
        return m_shown[static_cast<std::size_t>(row) * m_columns + column];
    }
    void SetShown(int column, int row, const Cell& cell)
    {
        m_shown[static_cast<std::size_t>(row) * m_columns + column] = cell;
    }
    void MoveTo(const CCellGrid& grid, int column, int row, std::string& out);
    std::string HorizontalMove(const CCellGrid& grid, int column, int row) const;
    void ApplyStyle(CellStyle style, std::string& out);
    // The bytes that re-send the cells [from, to) of a row, or an empty
    // optional-like false when they cannot be re-sent in the current style.
    bool GapBytes(const CCellGrid& grid, int row, int from, int to, std::string& bytes) const;

    TerminalCaps m_caps;
    std::array<Colours, kColourPairs> m_pairs{};
    std::vector<Cell> m_shown;
    int m_columns = 0;
    int m_rows = 0;
    bool m_valid = false;
    // −1 where the terminal's cursor is not known, as after writing into the
    // last column, where terminals differ in where they leave it.
    int m_cursorColumn = -1;
    int m_cursorRow = -1;
    CellStyle m_style;
    bool m_styleKnown = false;
};
