#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "CCellGrid.h"
#include "platform/dialog/WinTypes.h"

// A box drawn over the windows that takes the keys while it shows: a
// message box's text and buttons, or a menu's items.
struct TerminalOverlay {
    HWND owner = nullptr;
    std::u32string title;
    std::vector<std::u32string> lines;
    std::vector<std::u32string> choices;
    bool menu = false;  // choices one under another, else in a row
    CellRect at;        // a menu's place
    // A menu's item ids: 0 for a separator, whose choice is empty.
    std::vector<UINT> ids;
    int marked = 0;
    int escape = -1;
    int chosen = -2;   // -2 while open, -1 when dismissed
    int pressed = -1;  // the choice the mouse button went down on
};

// A menu item's text is its label, then after a tab the key that chooses
// it without the menu.
inline std::u32string_view MenuLabel(std::u32string_view choice)
{
    return choice.substr(0, choice.find(U'\t'));
}
inline std::u32string_view MenuShortcut(std::u32string_view choice)
{
    const auto tab = choice.find(U'\t');
    return tab == std::u32string_view::npos ? std::u32string_view() : choice.substr(tab + 1);
}
