// Lines of a multi-line edit in code page 932 drawn into cells: every
// character at the cell of its first byte, so the rows of a dump keep their
// columns whatever a character's width.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog/terminal/CodePageLines.h"

namespace {

std::string Row(const CCellGrid& grid, int row)
{
    return grid.Lines()[static_cast<std::size_t>(row)];
}

struct LineCase {
    const char* name;
    const char* bytes;  // a dump's character column: 16 bytes, the last '|'
    const char* shown;
    int positions;  // characters of the line, as the edit counts them
};

constexpr LineCase kLines[] = {
    {"Ascii", "ABCDEFGHIJKLMNO|", "ABCDEFGHIJKLMNO|", 16},
    {"WideKanjiTakeTwoCells", "\x93\xfa\x96\x7b" "ABCDEFGHIJK|", "日本ABCDEFGHIJK|", 14},
    {"NarrowDoubleByteLeavesABlank", "\x83\xbf\x83\xc0" "ABCDEFGHIJK|", "α β ABCDEFGHIJK|", 14},
    {"LineDrawingLeavesABlank", "\x84\x9f" "ABCDEFGHIJKLM|", "─ ABCDEFGHIJKLM|", 15},
    {"HalfwidthKatakanaTakeOneCell", "\xb1\xb2\xb3" "ABCDEFGHIJKL|", "ｱｲｳABCDEFGHIJKL|", 16},
    {"LeadByteWithoutTrailIsOneMark", "\x81 ABCDEFGHIJKLM|", "? ABCDEFGHIJKLM|", 16},
    {"BytesThatBeginNoCharacter", "\x80\xa0\xfd" "ABCDEFGHIJKL|", "???ABCDEFGHIJKL|", 16},
};

class CodePageLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CodePageLine, KeepsEveryByteInItsColumn)
{
    CCellGrid grid(24, 1);
    WriteCodePageLine(grid, 2, 0, GetParam().bytes, 0, {});
    EXPECT_EQ(Row(grid, 0), "  " + std::string(GetParam().shown) + "      ");
    EXPECT_EQ(grid.At(2 + 15, 0).ch, U'|');
    EXPECT_EQ(PositionsIn(GetParam().bytes), GetParam().positions);
}

INSTANTIATE_TEST_SUITE_P(Dump, CodePageLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodePageLines, ScrolledLineStartsAtItsByte)
{
    CCellGrid grid(8, 1);
    // A wide character cut by the left edge is not half drawn.
    WriteCodePageLine(grid, 0, 0, "A\x93\xfa" "BC", 2, {});
    EXPECT_EQ(Row(grid, 0), " BC     ");
}

TEST(CodePageLines, SelectedPositionsShowMarked)
{
    CCellGrid grid(8, 1);
    // Positions 10 to 12 of the edit: the line starts at 10.
    WriteCodePageLine(grid, 0, 0, "A\x93\xfa" "BC", 0, {10, 11, 13});
    EXPECT_EQ(grid.At(0, 0).style.attributes, 0);
    EXPECT_EQ(grid.At(1, 0).style.attributes, kCellReverse);
    EXPECT_EQ(grid.At(3, 0).style.attributes, kCellReverse);
    EXPECT_EQ(grid.At(4, 0).style.attributes, 0);
}

TEST(CodePageLines, MarksShowReversedAndBoldApartFromTheSelection)
{
    CCellGrid grid(8, 1);
    // The selection at positions 10 and 11, a mark over 12 and 13, the caret at 14.
    const EditMark marks[] = {{12, 14}};
    WriteCodePageLine(grid, 0, 0, "ABCDEF", 0, {10, 10, 12}, marks, 14);
    EXPECT_EQ(grid.At(0, 0).style.attributes, kCellReverse);
    EXPECT_EQ(grid.At(2, 0).style.attributes, kCellReverse | kCellBold);
    EXPECT_EQ(grid.At(3, 0).style.attributes, kCellReverse | kCellBold);
    EXPECT_EQ(grid.At(4, 0).style.attributes, kCellUnderline);
    EXPECT_EQ(grid.At(5, 0).style.attributes, 0);
}

TEST(CodePageLines, PlacesAndPositionsOfTheCaret)
{
    // Two characters, a double-byte one and a letter, and one more line.
    const std::string text = "AB\r\n\x93\xfa" "C\r\nD";
    const auto place = [&](int position) {
        const LinePlace at = PlaceOfPosition(text, position);
        return std::pair{at.line, at.byte};
    };
    EXPECT_EQ(place(0), std::pair(0, 0));
    EXPECT_EQ(place(2), std::pair(0, 2));
    EXPECT_EQ(place(3), std::pair(1, 0));
    EXPECT_EQ(place(4), std::pair(1, 2));
    EXPECT_EQ(place(6), std::pair(2, 0));
    // A click on either byte of the double-byte character lands before it;
    // past a line's end, at its end; past the last line, on the last.
    EXPECT_EQ(PositionOfPlace(text, 1, 0), 3);
    EXPECT_EQ(PositionOfPlace(text, 1, 1), 3);
    EXPECT_EQ(PositionOfPlace(text, 1, 2), 4);
    EXPECT_EQ(PositionOfPlace(text, 1, 99), 5);
    EXPECT_EQ(PositionOfPlace(text, 9, 0), 6);
}

TEST(CodePageLines, LineOfPositionCountsBreaksAsOne)
{
    const std::string text = "AB\r\n\x93\xfa" "C\r\nD";
    EXPECT_EQ(LineOfPosition(text, 0), 0);
    EXPECT_EQ(LineOfPosition(text, 2), 0);
    EXPECT_EQ(LineOfPosition(text, 3), 1);
    EXPECT_EQ(LineOfPosition(text, 5), 1);
    EXPECT_EQ(LineOfPosition(text, 6), 2);
}

}  // namespace
