#include <gtest/gtest.h>

#include <vector>

#include "platform/dialog/terminal/DialogUnitsToCells.h"

namespace {

struct UnitCase {
    int x, y, width, height;
    CellRect cells;
};

// Rectangles of the main window: its size, the drive list, the region
// buttons stacked 12 or 13 units apart, a label, the dump.
constexpr UnitCase kUnits[] = {
    {0, 0, 323, 404, {0, 0, 81, 51}},
    {30, 7, 73, 35, {8, 1, 18, 4}},
    {145, 16, 42, 12, {36, 2, 11, 2}},
    {145, 28, 42, 12, {36, 4, 11, 1}},
    {145, 41, 42, 12, {36, 5, 11, 2}},
    {119, 20, 15, 8, {30, 3, 4, 1}},
    {15, 105, 285, 275, {4, 13, 71, 35}},
    // Too small to reach a cell boundary: one cell still.
    {1, 1, 1, 1, {0, 0, 1, 1}},
};

TEST(DialogUnits, MapFourAcrossAndEightDownPerCell)
{
    for (const UnitCase& c : kUnits) {
        EXPECT_EQ(DialogUnitsToCells(c.x, c.y, c.width, c.height), c.cells) << c.x << "," << c.y;
    }
}

TEST(DialogUnits, StackedControlsDoNotOverlapInCells)
{
    // The five region buttons of the main window, top to bottom.
    const int tops[] = {16, 28, 41, 53, 66};
    for (std::size_t i = 0; i + 1 < std::size(tops); ++i) {
        const CellRect upper = DialogUnitsToCells(145, tops[i], 42, 12);
        const CellRect lower = DialogUnitsToCells(145, tops[i + 1], 42, 12);
        EXPECT_LE(upper.Bottom(), lower.top) << i;
    }
}

struct ReflowCase {
    const char* name;
    std::vector<CellRect> controls;
    int width;
    std::vector<CellRect> expected;
};

std::vector<ReflowCase> ReflowCases()
{
    return {
        {"LayoutThatFitsIsKept", {{0, 0, 10, 1}, {12, 0, 10, 1}, {0, 2, 30, 5}}, 30,
         {{0, 0, 10, 1}, {12, 0, 10, 1}, {0, 2, 30, 5}}},
        // Three blocks on one band; the third wraps below, at the band's left
        // edge, and the row under them moves down by the band's height.
        {"BlockThatDoesNotFitWraps",
         {{1, 0, 10, 2}, {13, 0, 10, 2}, {25, 0, 10, 2}, {1, 3, 20, 1}},
         30,
         {{1, 0, 10, 2}, {13, 0, 10, 2}, {1, 2, 10, 2}, {1, 5, 20, 1}}},
        // A group box and the button inside it move as one; the label under
        // the field beside it stays with the field.
        {"GroupMovesWithWhatItHolds",
         {{0, 0, 8, 1}, {0, 1, 8, 1}, {10, 0, 12, 4}, {11, 1, 6, 1}},
         16,
         {{0, 0, 8, 1}, {0, 1, 8, 1}, {0, 4, 12, 4}, {1, 5, 6, 1}}},
        // Gaps between wrapped blocks are kept; a block wider than the
        // screen starts at its left edge.
        {"GapsKeptAndWideBlockAtTheEdge",
         {{0, 0, 6, 1}, {8, 0, 6, 1}, {16, 0, 6, 1}, {24, 0, 40, 1}},
         15,
         {{0, 0, 6, 1}, {8, 0, 6, 1}, {0, 1, 6, 1}, {0, 2, 40, 1}}},
    };
}

class Reflow : public ::testing::TestWithParam<ReflowCase> {};

TEST_P(Reflow, WrapsBlocksKeepingTheirOrder)
{
    EXPECT_EQ(ReflowToWidth(GetParam().controls, GetParam().width), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(DialogUnits, Reflow, ::testing::ValuesIn(ReflowCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
