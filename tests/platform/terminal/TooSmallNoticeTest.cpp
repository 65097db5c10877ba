// The screen of a terminal smaller than the windows are laid out for: the
// notice alone, in the middle, with the present size and the size needed.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog/terminal/CCellGrid.h"
#include "platform/dialog/terminal/TooSmallNotice.h"

namespace {

TEST(TooSmallNotice, BelowEightyByTwentyFourInEitherDirection)
{
    EXPECT_FALSE(IsTooSmall(80, 24));
    EXPECT_FALSE(IsTooSmall(200, 60));
    EXPECT_TRUE(IsTooSmall(79, 24));
    EXPECT_TRUE(IsTooSmall(80, 23));
    EXPECT_TRUE(IsTooSmall(200, 10));
    EXPECT_TRUE(IsTooSmall(0, 0));
}

// Every row of the grid run together without its blanks, so that words a
// narrow grid broke over rows read whole.
std::string WithoutBlanks(const CCellGrid& grid)
{
    std::string text;
    for (const std::string& row : grid.Lines())
        for (char ch : row)
            if (ch != ' ')
                text += ch;
    return text;
}

struct NoticeCase {
    const char* name;
    int columns;
    int rows;
};

void PrintTo(const NoticeCase& c, std::ostream* out)
{
    *out << c.name;
}

class TooSmallScreen : public testing::TestWithParam<NoticeCase> {};

TEST_P(TooSmallScreen, SaysThePresentAndTheNeededSizeAlone)
{
    const NoticeCase& c = GetParam();
    CCellGrid grid(c.columns, c.rows);
    // What a window drew before is gone.
    grid.Fill({0, 0, c.columns, c.rows}, U'#', {});
    DrawTooSmallNotice(grid);
    const std::string text = WithoutBlanks(grid);
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
    const std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    EXPECT_NE(text.find("端末が小さすぎます(いま" + size + ")"), std::string::npos) << text;
    EXPECT_NE(text.find("80x24以上に広げてください"), std::string::npos) << text;
    EXPECT_NE(text.find("EscまたはCtrl+Cで閉じます"), std::string::npos) << text;
    // In the middle: as many blank rows above as below, give or take one,
    // and the first line as far from either edge.
    const std::vector<std::string> lines = grid.Lines();
    int first = 0;
    while (lines[static_cast<std::size_t>(first)].find_first_not_of(' ') == std::string::npos)
        ++first;
    int last = c.rows - 1;
    while (lines[static_cast<std::size_t>(last)].find_first_not_of(' ') == std::string::npos)
        --last;
    EXPECT_LE(std::abs(first - (c.rows - 1 - last)), 1) << first << " " << last;
    const std::string& top = lines[static_cast<std::size_t>(first)];
    const std::size_t left = top.find_first_not_of(' ');
    const std::size_t right = top.size() - 1 - top.find_last_not_of(' ');
    EXPECT_LE(left > right ? left - right : right - left, 1U) << top;
}

INSTANTIATE_TEST_SUITE_P(Table, TooSmallScreen,
                         testing::Values(NoticeCase{"OneColumnShort", 79, 24}, NoticeCase{"OneRowShort", 80, 23},
                                         NoticeCase{"Small", 60, 20},
                                         // The lines broken to the width.
                                         NoticeCase{"Narrow", 16, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// Too small even for the notice: what fits shows, from its first line, and
// nothing is drawn outside the grid.
TEST(TooSmallNotice, ATinyGridShowsWhatFits)
{
    CCellGrid tiny(6, 2);
    DrawTooSmallNotice(tiny);
    EXPECT_EQ(tiny.Lines()[0], "端末が");
    EXPECT_EQ(tiny.Lines()[1], "小さす");
    for (auto [columns, rows] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{1, 30}}) {
        CCellGrid grid(columns, rows);
        DrawTooSmallNotice(grid);
        EXPECT_EQ(grid.Lines().size(), static_cast<std::size_t>(rows));
    }
}

}  // namespace
