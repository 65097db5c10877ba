// How a terminal draws a cell picture: the nearest of its colours for each
// style, bold standing in for the bright half on a terminal of eight, the
// letters without colours, and the marks and the cursor over either.
#include <gtest/gtest.h>

#include "platform/dialog/CPictureModel.h"
#include "platform/dialog/terminal/CCellGrid.h"
#include "platform/dialog/terminal/PictureCells.h"

namespace {

TEST(PictureCells, EachColourTakesTheNearestOfTheTerminalsSixteen)
{
    EXPECT_EQ(NearestTerminalColour(RGB(255, 0, 0)), 9);
    EXPECT_EQ(NearestTerminalColour(RGB(205, 0, 0)), 1);
    EXPECT_EQ(NearestTerminalColour(RGB(0, 205, 0)), 2);
    EXPECT_EQ(NearestTerminalColour(RGB(92, 92, 255)), 12);
    EXPECT_EQ(NearestTerminalColour(RGB(229, 229, 229)), 7);
    EXPECT_EQ(NearestTerminalColour(RGB(100, 100, 100)), 8);
    EXPECT_NE(NearestTerminalColour(RGB(0, 0, 0)), 0) << "never black, the usual background";
}

class PictureCellsDrawn : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_picture.SetStyles({{RGB(229, 229, 229), '.'}, {RGB(255, 0, 0), 'U'}});
        // ". U ." over ". U", the page on cell 1, a finding on cell 3, a
        // chain over cell 4, the cursor on cell 2.
        m_picture.SetCells(3, {0, 1, 0, 0, 1}, {0, kPictureMarkPage, 0, kPictureMarkFinding, kPictureMarkChain});
        m_picture.SetCursor(2);
    }

    std::string Row(int row) const { return m_grid.Lines()[static_cast<std::size_t>(row)].substr(0, 3); }

    CPictureModel m_picture;
    CCellGrid m_grid{10, 4};
};

TEST_F(PictureCellsDrawn, WithoutColoursEachCellIsItsLetter)
{
    DrawPictureCells(m_grid, {0, 0, 10, 4}, m_picture, true, 0);
    EXPECT_EQ(Row(0), ".@.");
    EXPECT_EQ(Row(1), "!U ");
    EXPECT_EQ(m_grid.At(1, 1).style.attributes, kCellReverse) << "a chain's cell, its letter reversed";
    EXPECT_EQ(m_grid.At(2, 0).style.attributes, kCellUnderline | kCellBold) << "the cursor";
    EXPECT_EQ(m_grid.At(0, 0).style, CellStyle{});
}

TEST_F(PictureCellsDrawn, WithColoursEachCellIsABlankReversedInItsColour)
{
    DrawPictureCells(m_grid, {0, 0, 10, 4}, m_picture, false, 256);
    EXPECT_EQ(Row(0), " @ ");
    EXPECT_EQ(Row(1), "!# ");
    EXPECT_EQ(m_grid.At(0, 0).style, (CellStyle{kCellReverse, 7}));
    EXPECT_EQ(m_grid.At(1, 0).style, (CellStyle{kCellReverse, 9}));
    EXPECT_EQ(m_grid.At(2, 0).style, (CellStyle{kCellReverse, 7})) << "no cursor without the focus";
    // Eight colours: bright red is red made bold.
    DrawPictureCells(m_grid, {0, 0, 10, 4}, m_picture, true, 8);
    EXPECT_EQ(m_grid.At(1, 0).style, (CellStyle{kCellReverse | kCellBold, 9}));
    EXPECT_EQ(m_grid.At(2, 0).ch, U'+');
}

TEST_F(PictureCellsDrawn, CellsBeyondTheControlAreLeftOut)
{
    DrawPictureCells(m_grid, {0, 0, 2, 1}, m_picture, false, 0);
    EXPECT_EQ(m_grid.Lines()[0].substr(0, 3), ".@ ");
    EXPECT_EQ(m_grid.Lines()[1].substr(0, 3), "   ");
}

}  // namespace
