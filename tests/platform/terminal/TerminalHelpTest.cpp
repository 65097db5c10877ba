// The help page on the terminal back end: the real page's text in a window
// that the keys and the wheel scroll, drawn into the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TerminalTestGrid.h"

namespace {

using terminaltest::Key;
using terminaltest::Locate;
using terminaltest::TerminalSystem;

// The rows of text inside the help window: between its frame's left edge
// and the scroll bar, a blank column on each side.
std::vector<std::string> TextRows(const CCellGrid& grid)
{
    const std::optional<terminaltest::Pointer> corner = Locate(grid, "+- Morvane ヘルプ");
    if (!corner)
        return {};
    int right = grid.Columns() - 1;
    while (right > corner->column && grid.At(right, 0).ch != U'+')
        --right;
    std::vector<std::string> rows;
    for (int row = 1; row + 1 < grid.Rows(); ++row) {
        std::string text;
        for (int column = corner->column + 2; column < right - 2; ++column)
            if (grid.At(column, row).ch != kWideContinuation)
                AppendUtf8(text, grid.At(column, row).ch);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        rows.push_back(text);
    }
    return rows;
}

struct ScrollCase {
    const char* name;
    std::vector<TerminalEvent> input;
    // The rows the text moved up by, against the first view; or one of:
    int moved;
};

// The text moved past the first view entirely.
constexpr int kPastTheFirstView = -1;
// The last row of the first view is now the top one: a page less a line.
constexpr int kLastRowOnTop = -2;

TerminalEvent WheelDown()
{
    TerminalEvent event;
    event.kind = TerminalEventKind::Wheel;
    event.column = 50;
    event.row = 10;
    event.wheel = 1;
    return event;
}

const ScrollCase kScrollCases[] = {
    {"DownOneLine", {Key(VK_DOWN)}, 1},
    {"UpAtTheTopStays", {Key(VK_UP)}, 0},
    {"DownDownUp", {Key(VK_DOWN), Key(VK_DOWN), Key(VK_UP)}, 1},
    {"WheelThreeLines", {WheelDown()}, 3},
    {"HomeBackToTheTop", {Key(VK_DOWN), Key(VK_NEXT), Key(VK_HOME)}, 0},
    {"PageDownThenUp", {Key(VK_NEXT), Key(VK_PRIOR)}, 0},
    {"PageDownShowsTheNextPage", {Key(VK_NEXT)}, kPastTheFirstView},
    {"SpaceAsPageDown", {Key(VK_SPACE, 0, U' ')}, kPastTheFirstView},
    {"PageDownIsOnePage", {Key(VK_NEXT), Key(VK_UP)}, kLastRowOnTop},
    // Keys that are not the window's do nothing, and do not close it.
    {"OtherKeysIgnored", {Key('A', 0, U'a'), Key(VK_TAB), Key(VK_F1)}, 0},
};

void PrintTo(const ScrollCase& c, std::ostream* out)
{
    *out << c.name;
}

class HelpWindowScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(HelpWindowScroll, MovesTheTextAsTheKeysSay)
{
    CTerminalWindowSystem& system = TerminalSystem();
    std::vector<std::string> first;
    std::vector<std::string> after;
    int round = 0;
    system.OnInputWanted([&] {
        const std::vector<std::string> rows = TextRows(system.Paint());
        if (round++ == 0) {
            first = rows;
            for (const TerminalEvent& event : GetParam().input)
                system.Feed(event);
        } else if (round == 2) {
            after = rows;
            system.Feed(Key(VK_ESCAPE));
        }
    });
    EXPECT_EQ(system.ShowHelpText(nullptr, MORVANE_HELP_PAGE), IWindowSystem::HelpText::Shown);
    system.OnInputWanted({});
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), after.size());
    EXPECT_EQ(first.front(), "Morvane ヘルプ");
    const int moved = GetParam().moved;
    if (moved == kPastTheFirstView) {
        EXPECT_EQ(std::find(after.begin(), after.end(), first.front()), after.end());
        EXPECT_NE(after, first);
        return;
    }
    if (moved == kLastRowOnTop) {
        EXPECT_EQ(after.front(), first.back());
        EXPECT_EQ(std::find(after.begin(), after.end(), first.front()), after.end());
        return;
    }
    // What was `moved` rows down is now at the top, and so on down.
    for (std::size_t row = 0; row + static_cast<std::size_t>(moved) < first.size(); ++row)
        EXPECT_EQ(after[row], first[row + static_cast<std::size_t>(moved)]) << row;
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpWindowScroll, ::testing::ValuesIn(kScrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpWindow, EndShowsThePagesLastLineAndNoMarkupAnywhere)
{
    CTerminalWindowSystem& system = TerminalSystem();
    std::vector<std::string> seen;
    int round = 0;
    system.OnInputWanted([&] {
        const std::vector<std::string> rows = TextRows(system.Paint());
        seen.insert(seen.end(), rows.begin(), rows.end());
        if (round++ < 30)
            system.Feed(Key(VK_NEXT));
        else if (round == 32)
            system.Feed(Key(VK_RETURN));
        else
            system.Feed(Key(VK_END));
    });
    EXPECT_EQ(system.ShowHelpText(nullptr, MORVANE_HELP_PAGE), IWindowSystem::HelpText::Shown);
    system.OnInputWanted({});
    ASSERT_FALSE(seen.empty());
    // The last line of the page, wrapped or not, ends the text.
    std::vector<std::string> shown = seen;
    std::erase(shown, std::string());
    EXPECT_NE(shown.back().find("もとの内容を表示します。"), std::string::npos) << shown.back();
    for (const std::string& row : seen) {
        EXPECT_EQ(row.find('<'), std::string::npos) << row;
        EXPECT_EQ(row.find("&amp;"), std::string::npos) << row;
    }
    // Wrapped rows stay within the window: none is cut at its right edge
    // in the middle of a Latin word.
    for (const char* kept : {"PHYSICALDRIVE0", "sudo losetup --read-only --find --partscan --show card.img"}) {
        bool found = false;
        for (const std::string& row : seen)
            found = found || row.find(kept) != std::string::npos;
        EXPECT_TRUE(found) << kept;
    }
}

TEST(HelpWindow, ClosesWithEscOrEnterAndLeavesTheScreenAsItWas)
{
    CTerminalWindowSystem& system = TerminalSystem();
    const std::string before = system.Paint().Text();
    for (int key : {VK_ESCAPE, VK_RETURN}) {
        bool shown = false;
        system.OnInputWanted([&] {
            if (shown)
                return;
            shown = Locate(system.Paint(), "+- Morvane ヘルプ").has_value();
            system.Feed(Key(key));
        });
        EXPECT_EQ(system.ShowHelpText(nullptr, MORVANE_HELP_PAGE), IWindowSystem::HelpText::Shown);
        system.OnInputWanted({});
        EXPECT_TRUE(shown);
        EXPECT_EQ(system.Paint().Text(), before);
    }
}

TEST(HelpWindow, APageThatCannotBeReadIsToldApart)
{
    CTerminalWindowSystem& system = TerminalSystem();
    EXPECT_EQ(system.ShowHelpText(nullptr, "/nonexistent/Morvane.html"), IWindowSystem::HelpText::FileNotFound);
    // A directory opens but does not read.
    EXPECT_EQ(system.ShowHelpText(nullptr, "/"), IWindowSystem::HelpText::CannotRead);
}

}  // namespace
