// The writer's bytes replayed on a small terminal of the test's own, which
// knows the xterm sequences the capabilities below produce: what the
// terminal then shows must be the grid, cell by cell, style included.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog/terminal/CScreenWriter.h"
#include "platform/dialog/terminal/CharacterWidth.h"

namespace {

// Draws grids, passes them to CScreenWriter::Update and checks the bytes it returns, either as
// exact strings or by feeding them to MiniTerminal and comparing its cells with the grid.
// XtermCaps supplies the sequences the writer may choose from, and the terminal has to understand
// each one used. Update sends only what differs from the grid it was given before, so the order of
// calls matters and a first call is often made just to set that starting point. Anything the
// terminal can't carry out raises a fault count, which ExpectShows requires to be zero.
TerminalCaps XtermCaps()
{
    TerminalCaps caps;
    // The %i adds one to both parameters, since the terminal counts from 1 and the grid from 0:
    // row 12, column 40 becomes 13;41.
    caps.cursorAddress = "\033[%i%p1%d;%p2%dH";
    caps.columnAddress = "\033[%i%p1%dG";
    caps.parmRightCursor = "\033[%p1%dC";
    caps.rowAddress = "\033[%i%p1%dd";
    caps.parmDownCursor = "\033[%p1%dB";
    caps.cursorLeft = "\b";
    caps.clearScreen = "\033[H\033[2J";
    // Besides clearing the style this selects the ASCII character set, a sequence that
    // MiniTerminal::Escape skips.
    caps.exitAttributes = "\033(B\033[m";
    caps.enterBold = "\033[1m";
    caps.enterReverse = "\033[7m";
    caps.enterUnderline = "\033[4m";
    caps.enterDim = "\033[2m";
    // The colour number is appended to the digit 3, so colour 1 gives 31. This works for one digit
    // only, which fits the eight colours below.
    caps.setForeground = "\033[3%p1%dm";
    caps.setBackground = "\033[4%p1%dm";
    caps.colours = 8;
    caps.autoRightMargin = true;
    // With both flags set, a character in the last column leaves the cursor waiting there, and the
    // wrap happens only when the next one is printed.
    caps.eatNewlineGlitch = true;
    return caps;
}

// A character of 0 marks the right half of a wide character, whose left half holds the code point.
// A foreground of -1 is the terminal's default colour.
struct ShownCell {
    char32_t ch = U' ';
    std::uint8_t attributes = 0;
    int foreground = -1;
    bool operator==(const ShownCell&) const = default;
};

class MiniTerminal {
public:
    MiniTerminal(int columns, int rows)
        : m_columns(columns), m_rows(rows), m_cells(static_cast<std::size_t>(columns) * rows)
    {
    }

    // The cursor and style carry over between calls, but an unfinished sequence does not, so each
    // string has to end on a whole character or command.
    void Feed(const std::string& bytes)
    {
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes[i] == '\033') {
                i = Escape(bytes, i + 1);
                continue;
            }
            if (bytes[i] == '\b') {
                m_column = std::max(0, m_column - 1);
                ++i;
                continue;
            }
            if (bytes[i] == '\n') {
                // Without output translation: down a row, the column kept;
                // no test may scroll the screen.
                if (++m_row >= m_rows)
                    ++m_faults;
                ++i;
                continue;
            }
            const auto lead = static_cast<unsigned char>(bytes[i]);
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // Keeps the payload bits of the UTF-8 lead byte. For 表, sent as E8 A1 A8, the mask is
            // 0x0F and leaves 8; the loop then adds six bits at a time, giving 0x221 and finally
            // 0x8868.
            char32_t ch = length == 1 ? lead : lead & (0x3F >> (length - 1));
            for (int k = 1; k < length; ++k) {
                ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            }
            Print(ch);
            i += length;
        }
    }

    const ShownCell& At(int column, int row) const { return m_cells[static_cast<std::size_t>(row) * m_columns + column]; }
    int Faults() const { return m_faults; }

private:
    ShownCell& Cell(int column, int row) { return m_cells[static_cast<std::size_t>(row) * m_columns + column]; }

    void Print(char32_t ch)
    {
        if (m_column >= m_columns) {
            // The pending wrap of am with xenl; no test may scroll the screen.
            m_column = 0;
            ++m_row;
        }
        const int width = CharacterWidth(ch);
        // Checked before any cell is touched, so a cursor moved off the screen never becomes an
        // index. A wide character with only one column left counts as a fault instead of wrapping.
        if (m_row >= m_rows || m_column + width > m_columns || ch < 0x20) {
            ++m_faults;
            return;
        }
        // Both columns of a wide character are prepared, because each may cut through a different
        // old one.
        for (int k = 0; k < width; ++k) {
            BreakWide(m_column + k);
        }
        Cell(m_column, m_row) = {ch, m_attributes, m_foreground};
        if (width == 2) {
            Cell(m_column + 1, m_row) = {0, m_attributes, m_foreground};
        }
        // This may leave the column equal to m_columns, the waiting state that the test at the top
        // of Print resolves.
        m_column += width;
    }

    // As terminals do, writing over half of a wide character blanks it whole.
    void BreakWide(int column)
    {
        // Only the other half is blanked here, as Print overwrites this one. With 表 in columns 2
        // and 3, writing at 3 finds the 0 and blanks column 2; writing at 2 finds the 0 to its
        // right and blanks column 3.
        if (Cell(column, m_row).ch == 0 && column > 0) {
            Cell(column - 1, m_row).ch = U' ';
        } else if (column + 1 < m_columns && Cell(column + 1, m_row).ch == 0) {
            Cell(column + 1, m_row).ch = U' ';
        }
    }

    // Takes the index just after the escape byte and returns the index of the first byte after the
    // sequence, where Feed goes on.
    std::size_t Escape(const std::string& bytes, std::size_t i)
    {
        if (bytes[i] == '(') {
            return i + 2;
        }
        if (bytes[i] != '[') {
            ++m_faults;
            return i + 1;
        }
        // Starts with one zero so that a command without numbers still has a parameter: \033[m
        // arrives as a single 0, which resets the style. Each semicolon opens another.
        std::vector<int> parameters{0};
        for (++i; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c >= '0' && c <= '9') {
                parameters.back() = parameters.back() * 10 + (c - '0');
            } else if (c == ';') {
                parameters.push_back(0);
            } else {
                Command(c, parameters);
                return i + 1;
            }
        }
        return i;
    }

    void Command(char final, const std::vector<int>& p)
    {
        // A parameter that is absent or 0 counts as the fallback, so a bare H goes to the top left
        // corner. The m command reads its numbers directly, because there 0 has a meaning of its
        // own.
        auto at = [&p](std::size_t k, int fallback) { return k < p.size() && p[k] != 0 ? p[k] : fallback; };
        switch (final) {
        case 'H':
            m_row = at(0, 1) - 1;
            m_column = at(1, 1) - 1;
            break;
        case 'G':
            m_column = at(0, 1) - 1;
            break;
        case 'd':
            m_row = at(0, 1) - 1;
            break;
        case 'B':
            // Relative moves are not clamped to the screen. Going too far shows up as a fault at
            // the next printed character.
            m_row += at(0, 1);
            break;
        case 'C':
            m_column += at(0, 1);
            break;
        case 'J':
            // The blanks take on the current style, so a writer that clears before resetting its
            // attributes leaves cells that don't match the grid.
            std::fill(m_cells.begin(), m_cells.end(), ShownCell{U' ', m_attributes, m_foreground});
            break;
        case 'm':
            for (int value : p) {
                if (value == 0) {
                    m_attributes = 0;
                    m_foreground = -1;
                } else if (value >= 30 && value <= 37) {
                    m_foreground = value - 30;
                } else {
                    // Names 1, 7 and 4 and takes what remains as dim, which is 2 in these
                    // capabilities.
                    m_attributes |= value == 1 ? kCellBold : value == 7 ? kCellReverse : value == 4 ? kCellUnderline
                                                                                       : kCellDim;
                }
            }
            break;
        default:
            ++m_faults;
        }
    }

    int m_columns;
    int m_rows;
    std::vector<ShownCell> m_cells;
    int m_column = 0;
    int m_row = 0;
    std::uint8_t m_attributes = 0;
    int m_foreground = -1;
    // Counts output that should not occur, such as unknown commands or printing off the screen.
    // Looking at the cells alone could miss these.
    int m_faults = 0;
};

// Pair 1 is red on the default background in every case.
void ExpectShows(const MiniTerminal& terminal, const CCellGrid& grid)
{
    EXPECT_EQ(terminal.Faults(), 0);
    for (int row = 0; row < grid.Rows(); ++row) {
        for (int column = 0; column < grid.Columns(); ++column) {
            const Cell& cell = grid.At(column, row);
            const ShownCell want{cell.ch, cell.style.attributes, cell.style.colourPair == 1 ? 1 : -1};
            // Ends at the first wrong cell, since one misplaced move could otherwise report up to
            // 1920 cells on an 80 by 24 screen. The return leaves only this function, not the test
            // that called it.
            ASSERT_EQ(terminal.At(column, row), want) << "cell " << column << "," << row << "\n" << grid.Text();
        }
    }
}

// Both functions draw on a blank grid of their own, so the second must draw everything that is to
// remain; drawing nothing means the screen is cleared.
struct UpdateCase {
    const char* name;
    std::function<void(CCellGrid&)> before;
    std::function<void(CCellGrid&)> after;
};

std::vector<UpdateCase> UpdateCases()
{
    auto text = [](int column, int row, const char* utf8, CellStyle style = {}) {
        // Captures by copy, as the returned function outlives this call. The text is kept as a
        // pointer, so it has to be a literal.
        return [=](CCellGrid& grid) { grid.WriteUtf8(column, row, utf8, style); };
    };
    auto both = [](std::function<void(CCellGrid&)> a, std::function<void(CCellGrid&)> b) {
        return [=](CCellGrid& grid) { a(grid), b(grid); };
    };
    return {
        {"ScatteredCharacters", text(0, 0, "00001200 0a0b0c0d"), text(0, 0, "00001210 0a0b1c0e")},
        {"WideReplacedByNarrow", text(2, 1, "クラスタ"), text(2, 1, "ab")},
        {"NarrowReplacedByWideOffByOne", text(2, 1, "abcdefgh"), text(3, 1, "表示")},
        {"WideShiftedByOneCell", text(2, 1, "表示"), text(3, 1, "表示")},
        {"StyleChangesKeepTheText", text(0, 2, "OK Cancel"),
         both(text(0, 2, "OK Cancel"), text(3, 2, "Cancel", {kCellReverse | kCellBold, 0}))},
        {"ColourPair", text(0, 0, "abc"), text(0, 0, "abc", {0, 1})},
        {"LastColumnOfEveryRow",
         [](CCellGrid& grid) {
             for (int row = 0; row < grid.Rows(); ++row) grid.PutChar(grid.Columns() - 1, row, U'x', {});
         },
         [](CCellGrid& grid) {
             // On the 12 column grid this puts y in column 9 and the wide character in 10 and 11,
             // so its right half replaces the x.
             for (int row = 0; row < grid.Rows(); ++row) grid.WriteUtf8(grid.Columns() - 3, row, "y表", {});
         }},
        {"EverythingCleared", text(0, 0, "abc"), [](CCellGrid&) {}},
        // One cell a row, as the address column of the next page of zeros.
        {"OneCellDownEveryRow",
         [](CCellGrid& grid) {
             for (int row = 0; row < grid.Rows(); ++row) grid.WriteUtf8(1, row, "00001200", {});
         },
         [](CCellGrid& grid) {
             for (int row = 0; row < grid.Rows(); ++row) grid.WriteUtf8(1, row, row % 2 == 0 ? "00001400" : "00001201", {});
         }},
        {"DownAndBackAcrossTheRow", text(0, 0, "a         b"),
         both(text(0, 0, "a         c"), text(0, 2, "d         e"))},
    };
}

class ScreenWriterUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(ScreenWriterUpdate, LeavesTheTerminalShowingTheGrid)
{
    CScreenWriter writer(XtermCaps());
    // Has to agree with ExpectShows, which expects foreground 1 for pair 1.
    writer.SetColourPair(1, 1, -1);
    MiniTerminal terminal(12, 4);
    CCellGrid grid(12, 4);
    GetParam().before(grid);
    terminal.Feed(writer.Update(grid));
    ExpectShows(terminal, grid);
    CCellGrid next(12, 4);
    GetParam().after(next);
    terminal.Feed(writer.Update(next));
    ExpectShows(terminal, next);
    // Sending the same grid again shows that the writer's record of the screen matches what it
    // sent.
    EXPECT_EQ(writer.Update(next), "") << "nothing changed, nothing sent";
}

INSTANTIATE_TEST_SUITE_P(Writer, ScreenWriterUpdate, ::testing::ValuesIn(UpdateCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenWriter, OneChangedCellCostsOneMoveAndItself)
{
    CScreenWriter writer(XtermCaps());
    CCellGrid grid(80, 24);
    // The result is dropped: this call only gets the full first drawing out of the way, so that
    // the strings below hold nothing but changes.
    writer.Update(grid);
    grid.PutChar(40, 12, U'z', {});
    EXPECT_EQ(writer.Update(grid), "\033[13;41Hz");
    // Where the cursor stands already, no move; two cells apart on the same
    // row, re-sending the one between is cheaper than any move.
    grid.PutChar(41, 12, U'1', {});
    grid.PutChar(43, 12, U'2', {});
    // The z left the cursor at column 41, where the 1 belongs; the blank at 42 then leads to the 2
    // at 43.
    EXPECT_EQ(writer.Update(grid), "1 2");
    grid.PutChar(60, 12, U'3', {});
    // The row is unchanged, so the column address does in five bytes what a full address would do
    // in eight.
    EXPECT_EQ(writer.Update(grid), "\033[61G3");
}

TEST(ScreenWriter, OneChangeARowCostsAShortMoveDown)
{
    CScreenWriter writer(XtermCaps());
    CCellGrid grid(80, 24);
    writer.Update(grid);
    for (int row = 5; row < 8; ++row)
        grid.PutChar(20, row, U'4', {});
    // To the next row and back one column, in place of a whole address.
    EXPECT_EQ(writer.Update(grid), "\033[6;21H4\033[7d\b4\033[8d\b4");
    // Further down, a count of rows where it is shorter than the row.
    grid.PutChar(30, 9, U'5', {});
    grid.PutChar(30, 20, U'6', {});
    // And the blank between re-sent, as on one row.
    grid.PutChar(32, 21, U'7', {});
    // From row 9 to 20 the row address and a backspace take six bytes. For the last step, one row
    // down from 20, the count is four bytes where the address \033[22d would be five.
    EXPECT_EQ(writer.Update(grid), "\033[10;31H5\033[21d\b6\033[1B 7");
}

// A plain newline as the move to the next row, but only where the session
// turned off the output's newline translation: with it, the newline would
// also return to the first column and the next cell would land there.
struct NewlineCase {
    const char* name;
    bool newlineReturns;
    const char* bytes;
};

// After each 4 the cursor is at column 21, so a newline that keeps the column needs one backspace
// to reach 20. That is two bytes, against five for the row address and backspace.
constexpr NewlineCase kNewlineCases[] = {
    {"TranslationOff", false, "\033[6;21H4\n\b4\n\b4"},
    {"TranslationOn", true, "\033[6;21H4\033[7d\b4\033[8d\b4"},
};

class ScreenWriterNewline : public testing::TestWithParam<NewlineCase> {};

TEST_P(ScreenWriterNewline, MovesDownOneRowByNewlineOnlyWithoutTranslation)
{
    const NewlineCase& c = GetParam();
    TerminalCaps caps = XtermCaps();
    // Offered in both cases, so newlineReturns alone decides whether the writer uses it.
    caps.cursorDown = "\n";
    caps.newlineReturns = c.newlineReturns;
    CScreenWriter writer(caps);
    CCellGrid grid(80, 24);
    MiniTerminal terminal(80, 24);
    terminal.Feed(writer.Update(grid));
    for (int row = 5; row < 8; ++row)
        grid.PutChar(20, row, U'4', {});
    const std::string bytes = writer.Update(grid);
    // The exact bytes prove which move was chosen, and replaying them below proves that it lands
    // in the right cells.
    EXPECT_EQ(bytes, c.bytes);
    terminal.Feed(bytes);
    ExpectShows(terminal, grid);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenWriterNewline, testing::ValuesIn(kNewlineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenWriter, NewSizeClearsAndSendsEverything)
{
    CScreenWriter writer(XtermCaps());
    CCellGrid grid(10, 3);
    grid.WriteUtf8(0, 0, "abc", {});
    writer.Update(grid);
    // The writer has already drawn a 10 by 3 grid, so this size no longer matches what it
    // remembers.
    grid.Resize(12, 4);
    grid.WriteUtf8(0, 3, "abc", {});
    MiniTerminal terminal(12, 4);
    terminal.Feed("\033[1;1Hzzz");  // what the old screen left
    const std::string bytes = writer.Update(grid);
    // Searching backwards from position 0 tests for a prefix. The style reset has to come before
    // the clear, so that the blanks get the default style.
    EXPECT_EQ(bytes.rfind("\033(B\033[m\033[H\033[2J", 0), 0u) << bytes;
    terminal.Feed(bytes);
    ExpectShows(terminal, grid);
}

TEST(ScreenWriter, BottomRightCellIsLeftAloneWhereWritingItWouldScroll)
{
    TerminalCaps caps = XtermCaps();
    // Without this the terminal wraps as soon as the last column is written, which in the bottom
    // row scrolls the whole screen up.
    caps.eatNewlineGlitch = false;
    CScreenWriter writer(caps);
    CCellGrid grid(4, 2);
    writer.Update(grid);
    grid.WriteUtf8(0, 1, "abcd", {});
    // The d here is the row command, not text: the cursor is already in column 0, so only the row
    // changes, and the letter in the corner is left out.
    EXPECT_EQ(writer.Update(grid), "\033[2dabc");
}

}  // namespace
