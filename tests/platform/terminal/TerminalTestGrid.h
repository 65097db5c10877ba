#pragma once

// What the tests of the terminal back end share: the one back end of the
// test program, keys and mouse events as the terminal reports them, and the
// place of a text on the grid.

#include <optional>
#include <string>
#include <string_view>

#include "platform/dialog/CWinApp.h"
#include "platform/dialog/terminal/CTerminalWindowSystem.h"

namespace terminaltest {

// One back end for the whole program, as the framework has one manager.
inline CTerminalWindowSystem& TerminalSystem()
{
    static CTerminalWindowSystem system(100, 40);
    static const bool installed = [] {
        AfxInitWindowSystem(system);
        return true;
    }();
    static_cast<void>(installed);
    return system;
}

inline TerminalEvent Key(int virtualKey, unsigned modifiers = 0, char32_t character = 0)
{
    TerminalEvent event;
    event.virtualKey = virtualKey;
    event.modifiers = modifiers;
    event.character = character;
    return event;
}

// A cell of the grid, and what the mouse does there.
struct Pointer {
    int column = 0;
    int row = 0;

    TerminalEvent Event(TerminalEventKind kind, int button = 1) const
    {
        TerminalEvent event;
        event.kind = kind;
        event.column = column;
        event.row = row;
        event.button = button;
        return event;
    }
    TerminalEvent Wheel(int steps) const
    {
        TerminalEvent event = Event(TerminalEventKind::Wheel, 0);
        event.wheel = steps;
        return event;
    }
};

inline void Click(CTerminalWindowSystem& system, Pointer at, int button = 1)
{
    system.Feed(at.Event(TerminalEventKind::MouseDown, button));
    system.Feed(at.Event(TerminalEventKind::MouseUp, button));
}

// The first cell, in reading order, where the grid shows `utf8`.
inline std::optional<Pointer> Locate(const CCellGrid& grid, std::string_view utf8)
{
    for (int row = 0; row < grid.Rows(); ++row) {
        for (int column = 0; column < grid.Columns(); ++column) {
            if (grid.At(column, row).ch == kWideContinuation)
                continue;
            std::string shown;
            for (int c = column; c < grid.Columns() && shown.size() < utf8.size(); ++c) {
                if (grid.At(c, row).ch != kWideContinuation)
                    AppendUtf8(shown, grid.At(c, row).ch);
            }
            if (shown == utf8)
                return Pointer{column, row};
        }
    }
    return std::nullopt;
}

}  // namespace terminaltest
