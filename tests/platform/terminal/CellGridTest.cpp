#include <gtest/gtest.h>

#include <string>

#include "platform/dialog/terminal/CCellGrid.h"
#include "platform/dialog/terminal/CellChrome.h"

namespace {

std::string Row(const CCellGrid& grid, int row)
{
    return grid.Lines()[static_cast<std::size_t>(row)];
}

struct WriteCase {
    const char* name;
    // Code page 932 bytes, or UTF-8 when `utf8` is set.
    const char* text;
    bool utf8;
    int column;
    // The row as the terminal shows it, and the column after the text.
    const char* row;
    int end;
};

constexpr WriteCase kWrites[] = {
    // "クラスタ": four katakana, two cells each.
    {"KatakanaTakeTwoCells", "\x83\x4e\x83\x89\x83\x58\x83\x5e", false, 1, " クラスタ ", 9},
    // "ｸﾗｽﾀ": halfwidth katakana take one cell.
    {"HalfwidthKatakanaTakeOne", "\xb8\xd7\xbd\xc0", false, 0, "ｸﾗｽﾀ      ", 4},
    // "FAT として表示": ASCII, a space, hiragana and kanji.
    {"MixedAsciiAndKanji", "FAT \x82\xc6\x82\xb5\x82\xc4", false, 0, "FAT として", 10},
    // A lead byte without its trail byte stays one cell, so columns hold.
    {"BrokenCodePageByteKeepsColumns", "A\x83", false, 0, "A?        ", 2},
    {"Utf8Fullwidth", "\xef\xbc\xa1\xef\xbc\xa2", true, 0, "ＡＢ      ", 4},
    // A wide character that ends past the last column shows as a blank.
    {"WideCharacterAtTheRightEdge", "\x83\x4e\x83\x89", false, 7, "       ク ", 11},
    // Control characters never reach the terminal: a file name on a disk
    // could otherwise clear the screen or retitle the window.
    {"ControlCharactersBecomeQuestionMarks", "\x1b[2J\x07", true, 0, "?[2J?     ", 5},
    {"CombiningAndBidiMarksBecomeQuestionMarks", "e\xcc\x81\xe2\x80\xae", true, 0, "e??       ", 3},
};

class GridWritesText : public ::testing::TestWithParam<WriteCase> {};

TEST_P(GridWritesText, InCellsAsTheTerminalShowsThem)
{
    const WriteCase& c = GetParam();
    CCellGrid grid(10, 1);
    const int end = c.utf8 ? grid.WriteUtf8(c.column, 0, c.text, {}) : grid.WriteMultiByte(c.column, 0, c.text, {});
    EXPECT_EQ(Row(grid, 0), c.row);
    EXPECT_EQ(end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridWritesText, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Grid, WideCharacterHoldsItsRightHalf)
{
    CCellGrid grid(4, 1);
    grid.WriteUtf8(1, 0, "表", {kCellBold, 2});
    EXPECT_EQ(grid.At(1, 0).ch, U'表');
    EXPECT_EQ(grid.At(2, 0).ch, kWideContinuation);
    EXPECT_EQ(grid.At(2, 0).style, (CellStyle{kCellBold, 2}));
}

struct OverwriteCase {
    const char* name;
    int column;
    const char* text;
    const char* row;
};

// A row holding "ab表cd" (表 in cells 2 and 3) before each write.
constexpr OverwriteCase kOverwrites[] = {
    {"NarrowOverTheLeftHalf", 2, "x", "abx cd"},
    {"NarrowOverTheRightHalf", 3, "x", "ab xcd"},
    {"WideOverTheRightHalf", 3, "示", "ab 示d"},
    {"WideOverTheLeftHalfOfTheSame", 2, "示", "ab示cd"},
    {"WideEndingOnTheLeftHalf", 1, "示", "a示 cd"},
};

class GridOverwritesWideCharacter : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(GridOverwritesWideCharacter, BlanksTheBrokenHalf)
{
    CCellGrid grid(6, 1);
    grid.WriteUtf8(0, 0, "ab表cd", {});
    grid.WriteUtf8(GetParam().column, 0, GetParam().text, {});
    EXPECT_EQ(Row(grid, 0), GetParam().row);
    for (int column = 0; column < grid.Columns(); ++column) {
        if (grid.At(column, 0).ch == kWideContinuation) {
            // Every right half stands after a wide left half.
            ASSERT_GT(column, 0);
            EXPECT_NE(grid.At(column - 1, 0).ch, kWideContinuation);
            EXPECT_NE(grid.At(column - 1, 0).ch, U' ');
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grid, GridOverwritesWideCharacter, ::testing::ValuesIn(kOverwrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Grid, ClipKeepsDrawingInsideItsRectangle)
{
    CCellGrid grid(8, 3);
    grid.SetClip({2, 1, 4, 1});
    grid.Fill({0, 0, 8, 3}, U'#', {});
    grid.WriteUtf8(0, 1, "abcdefgh", {});
    EXPECT_EQ(grid.Text(), "\n  cdef\n\n");
    // A wide character cut by either edge of the clip leaves a blank, not a half.
    grid.WriteUtf8(1, 1, "表", {});
    grid.WriteUtf8(5, 1, "表", {});
    EXPECT_EQ(Row(grid, 1), "   de   ");
    grid.ResetClip();
    grid.SetClip({-5, -5, 100, 100});
    EXPECT_EQ(grid.Clip(), (CellRect{0, 0, 8, 3}));
}

TEST(Grid, OutsideTheGridNothingIsWritten)
{
    CCellGrid grid(3, 2);
    grid.WriteUtf8(-2, 0, "abcd", {});
    grid.WriteUtf8(1, 5, "zz", {});
    grid.WriteUtf8(0, -1, "zz", {});
    EXPECT_EQ(grid.Text(), "cd\n\n");
}

// What the chrome looks like, drawn whole.
TEST(Chrome, DrawsItsControlsInAscii)
{
    CCellGrid grid(24, 9);
    DrawBox(grid, {0, 0, 24, 9}, U"アドレス", {});
    DrawCheckBox(grid, 1, 1, true, U"FAT", {});
    DrawCheckBox(grid, 10, 1, false, U"DIR", {});
    DrawRadioButton(grid, 1, 2, true, U"a", {});
    DrawRadioButton(grid, 7, 2, false, U"b", {});
    DrawButton(grid, 1, 3, 7, U"OK", true, {});
    DrawButton(grid, 8, 3, 0, U"キャンセル", false, {});
    DrawProgressBar(grid, 1, 4, 12, 5, 10, {});
    DrawFocusMark(grid, 1, 5, true, {});
    DrawComboBox(grid, 2, 5, 10, U"PHYSICALDRIVE1", {});
    DrawScrollBar(grid, 22, 1, 7, 0, 10, 40, {});
    EXPECT_EQ(grid.Text(),
              "+- アドレス -----------+\n"
              "|[x] FAT  [ ] DIR     ^|\n"
              "|(*) a ( ) b          #|\n"
              "|<[OK]> < キャンセル >||\n"
              "|[#####.....]         ||\n"
              "|>PHYSICA[v]          ||\n"
              "|                     ||\n"
              "|                     v|\n"
              "+----------------------+\n");
}

struct ProgressCase {
    long long done;
    long long total;
    const char* bar;
};

constexpr ProgressCase kProgress[] = {
    {0, 100, "[........]"},
    {50, 100, "[####....]"},
    {100, 100, "[########]"},
    {250, 100, "[########]"},
    {-5, 100, "[........]"},
    {7, 0, "[........]"},
    {(1LL << 62), (1LL << 62) + 1, "[#######.]"},
};

TEST(Chrome, ProgressBarIsClampedToItsTotal)
{
    for (const ProgressCase& c : kProgress) {
        CCellGrid grid(10, 1);
        DrawProgressBar(grid, 0, 0, 10, c.done, c.total, {});
        EXPECT_EQ(Row(grid, 0), c.bar) << c.done << "/" << c.total;
    }
}

// East Asian Ambiguous ranges (Unicode's EastAsianWidth.txt, class A) that
// chrome might be tempted by: Latin-1 signs, Greek, Cyrillic, general
// punctuation, arrows, mathematical operators, box drawing, blocks,
// geometric shapes, symbols and dingbats, private use, the replacement
// character.
constexpr char32_t kAmbiguous[][2] = {
    {0x00A1, 0x00A1}, {0x00A4, 0x00A4}, {0x00A7, 0x00A8}, {0x00AA, 0x00AA}, {0x00AD, 0x00AE},
    {0x00B0, 0x00B4}, {0x00B6, 0x00BA}, {0x00BC, 0x00BF}, {0x00C6, 0x00C6}, {0x00D0, 0x00D0},
    {0x00D7, 0x00D8}, {0x00DE, 0x00E1}, {0x00E6, 0x00E6}, {0x00E8, 0x00EA}, {0x00EC, 0x00ED},
    {0x00F0, 0x00F0}, {0x00F2, 0x00F3}, {0x00F7, 0x00FA}, {0x00FC, 0x00FC}, {0x00FE, 0x00FE},
    {0x0391, 0x03A9}, {0x03B1, 0x03C9}, {0x0401, 0x0401}, {0x0410, 0x044F}, {0x0451, 0x0451},
    {0x2010, 0x2010}, {0x2013, 0x2016}, {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2020, 0x2022},
    {0x2024, 0x2027}, {0x2030, 0x2030}, {0x2032, 0x2033}, {0x2035, 0x2035}, {0x203B, 0x203B},
    {0x203E, 0x203E}, {0x2103, 0x2103}, {0x2116, 0x2116}, {0x2121, 0x2122}, {0x2160, 0x216B},
    {0x2190, 0x2199}, {0x21D2, 0x21D2}, {0x21D4, 0x21D4}, {0x2200, 0x22FF}, {0x2460, 0x24E9},
    {0x24EB, 0x254B}, {0x2550, 0x2573}, {0x2580, 0x258F}, {0x2592, 0x2595}, {0x25A0, 0x25A1},
    {0x25A3, 0x25A9}, {0x25B2, 0x25B3}, {0x25B6, 0x25B7}, {0x25BC, 0x25BD}, {0x25C0, 0x25C1},
    {0x25C6, 0x25C8}, {0x25CB, 0x25CB}, {0x25CE, 0x25D1}, {0x25E2, 0x25E5}, {0x25EF, 0x25EF},
    {0x2605, 0x2606}, {0x2609, 0x2609}, {0x260E, 0x260F}, {0x261C, 0x261C}, {0x261E, 0x261E},
    {0x2640, 0x2640}, {0x2642, 0x2642}, {0x2660, 0x2661}, {0x2663, 0x2665}, {0x2667, 0x266A},
    {0x266C, 0x266D}, {0x266F, 0x266F}, {0x273D, 0x273D}, {0x2776, 0x277F}, {0xE000, 0xF8FF},
    {0xFE00, 0xFE0F}, {0xFFFD, 0xFFFD},
};

bool IsAmbiguous(char32_t ch)
{
    for (const auto& range : kAmbiguous) {
        if (ch >= range[0] && ch <= range[1]) {
            return true;
        }
    }
    return false;
}

TEST(Chrome, UsesNoAmbiguousWidthCharacter)
{
    // Every state of every element, with empty captions so that only the
    // chrome's own glyphs are on the grid.
    CCellGrid grid(40, 20);
    DrawBox(grid, {0, 0, 40, 20}, U"", {});
    DrawBox(grid, {1, 1, 38, 18}, U"", {});
    for (bool on : {false, true}) {
        const int row = on ? 3 : 2;
        DrawCheckBox(grid, 2, row, on, U"", {});
        DrawRadioButton(grid, 6, row, on, U"", {});
        DrawButton(grid, 10, row, 0, U"", on, {});
        DrawFocusMark(grid, 16, row, on, {});
    }
    for (int step = 0; step <= 4; ++step) {
        DrawProgressBar(grid, 2, 4 + step, 10, step, 4, {});
        DrawScrollBar(grid, 30 + step, 2, 10, step * 10, 10, 40, {});
    }
    DrawComboBox(grid, 2, 10, 8, U"", {});
    for (int row = 0; row < grid.Rows(); ++row) {
        for (int column = 0; column < grid.Columns(); ++column) {
            const char32_t ch = grid.At(column, row).ch;
            EXPECT_FALSE(IsAmbiguous(ch)) << "U+" << std::hex << static_cast<unsigned>(ch) << " at " << std::dec
                                          << column << "," << row;
            // Wide glyphs would do no better: the chrome is one cell per glyph.
            EXPECT_NE(ch, kWideContinuation) << column << "," << row;
        }
    }
}

}  // namespace
