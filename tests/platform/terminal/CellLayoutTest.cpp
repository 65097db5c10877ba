// Controls laid out in cells: texts given the cells they need without
// covering another control, group boxes keeping their border clear, and a
// short screen taking rows out of gaps before panes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/terminal/CellLayout.h"

namespace {

using Role = CellLayoutItem::Role;
using Align = CellLayoutItem::Align;

CellLayoutItem Label(CellRect natural, int textWidth, Align align = Align::Left)
{
    CellLayoutItem item;
    item.role = Role::Label;
    item.align = align;
    item.natural = natural;
    item.unitTop = natural.top * 8;
    item.unitBottom = natural.Bottom() * 8;
    item.textWidth = textWidth;
    return item;
}

// A label whose text the program set, `textWidth` cells wide.
CellLayoutItem ProgramLabel(CellRect natural, int textWidth, Align align)
{
    CellLayoutItem item = Label(natural, textWidth, align);
    item.setByProgram = true;
    return item;
}

CellLayoutItem Control(Role role, CellRect natural, int unitTop = -1)
{
    CellLayoutItem item;
    item.role = role;
    item.natural = natural;
    item.unitTop = unitTop >= 0 ? unitTop : natural.top * 8;
    item.unitBottom = item.unitTop + natural.height * 8;
    item.focusMark = role != Role::Frame && role != Role::Label;
    return item;
}

CellLayoutItem Button(CellRect natural, int textWidth)
{
    CellLayoutItem item = Control(Role::Button, natural);
    item.textWidth = textWidth;
    return item;
}

struct LayoutCase {
    const char* name;
    std::vector<CellLayoutItem> items;
    int naturalWidth, naturalHeight, maxWidth, maxHeight;
    std::vector<CellRect> cells;
    int height;
};

std::vector<LayoutCase> LayoutCases()
{
    return {
        // Two cells short: it takes the free cells to its right.
        {"LabelTakesFreeCellsToItsRight",
         {Label({1, 0, 4, 1}, 6), Control(Role::Field, {10, 0, 6, 1})},
         20, 2, 40, 10, {{1, 0, 6, 1}, {10, 0, 6, 1}}, 2},
        // The field right beside it moves over rather than be covered; the
        // label also takes the free cell to its left.
        {"FieldBesideALongLabelMovesOver",
         {Label({1, 0, 4, 1}, 8), Control(Role::Field, {6, 0, 6, 1})},
         20, 2, 40, 10, {{0, 0, 8, 1}, {9, 0, 6, 1}}, 2},
        // A right-aligned text grows to the left.
        {"RightAlignedGrowsLeft",
         {Label({0, 0, 3, 1}, 3), Label({8, 0, 4, 1}, 7, Align::Right)},
         14, 1, 40, 10, {{0, 0, 3, 1}, {5, 0, 7, 1}}, 1},
        // Nowhere to go beside it: the label wraps onto the free row below.
        {"BoxedInLabelWraps",
         {Control(Role::Field, {0, 0, 4, 1}), Label({4, 0, 4, 1}, 7), Control(Role::Field, {10, 0, 4, 1})},
         14, 3, 14, 10, {{0, 0, 4, 1}, {4, 0, 5, 2}, {10, 0, 4, 1}}, 3},
        // A label that rounding put on the group box's border moves inside.
        {"GroupBoxBorderStaysClear",
         {Control(Role::Frame, {2, 0, 10, 4}), Label({2, 1, 4, 1}, 4)},
         14, 4, 40, 10, {{2, 0, 10, 4}, {3, 1, 4, 1}}, 4},
        // Eight rows in five: the empty margins and the gap go before the pane.
        {"ShortScreenTakesGapsBeforeThePane",
         {Control(Role::Field, {1, 1, 6, 1}), Control(Role::Pane, {1, 3, 10, 4})},
         12, 8, 12, 5, {{1, 0, 6, 1}, {1, 1, 10, 4}}, 5},
        // Still too short: the pane gives up inner rows, down to its least.
        {"PaneShrinksLast",
         {Control(Role::Field, {1, 0, 6, 1}), Control(Role::Pane, {1, 1, 10, 10})},
         12, 11, 12, 7, {{1, 0, 6, 1}, {1, 1, 10, 6}}, 7},
        // A number the program set that even its room cannot hold takes the
        // free cells on both sides, up to the button's focus mark.
        {"ProgramTextWiderThanItsRoomTakesFreeCells",
         {Label({0, 0, 4, 1}, 4), ProgramLabel({5, 0, 6, 1}, 9, Align::Right), Button({14, 0, 4, 1}, 4)},
         20, 1, 40, 10, {{0, 0, 4, 1}, {4, 0, 9, 1}, {14, 0, 4, 1}}, 1},
        // Where its room holds it, it keeps its place and spills when drawn.
        {"ProgramTextWithinItsRoomKeepsItsPlace",
         {Label({0, 0, 4, 1}, 4), ProgramLabel({5, 0, 6, 1}, 7, Align::Right), Button({14, 0, 4, 1}, 4)},
         20, 1, 40, 10, {{0, 0, 4, 1}, {5, 0, 6, 1}, {14, 0, 4, 1}}, 1},
        // A label of four letters in five cells lends its blank fifth to the
        // button beside it, which a field boxes in on the other side.
        {"FixedLabelLendsItsBlankCell",
         {Label({0, 0, 5, 1}, 4), Button({6, 0, 4, 1}, 5), Control(Role::Field, {11, 0, 4, 1})},
         16, 1, 40, 10, {{0, 0, 4, 1}, {5, 0, 5, 1}, {11, 0, 4, 1}}, 1},
        // Too narrow: the pane gives up width, the field wraps below it.
        {"NarrowScreenReflows",
         {Control(Role::Pane, {1, 0, 20, 5}), Control(Role::Button, {1, 5, 6, 1}), Control(Role::Button, {14, 5, 6, 1})},
         22, 6, 14, 20, {{1, 0, 13, 5}, {1, 5, 6, 1}, {1, 6, 6, 1}}, 7},
    };
}

class CellLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CellLayouts, PlaceEveryControlWithoutCoveringAnother)
{
    const LayoutCase& c = GetParam();
    const CellLayout layout = LayOutCells(c.items, c.naturalWidth, c.naturalHeight, c.maxWidth, c.maxHeight);
    EXPECT_EQ(layout.cells, c.cells);
    EXPECT_EQ(layout.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Terminal, CellLayouts, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CellLayouts, ProgramTextReachesFreeCellsButNotTheNextControl)
{
    CellLayoutItem value = Label({2, 0, 4, 1}, 0);
    value.setByProgram = true;
    const std::vector<CellLayoutItem> items{value, Control(Role::Button, {12, 0, 6, 1})};
    const CellLayout layout = LayOutCells(items, 20, 1, 20, 1);
    // Up to the button's focus mark.
    EXPECT_EQ(layout.rooms[0], (CellRect{2, 0, 9, 1}));
}

}  // namespace
