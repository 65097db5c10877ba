#pragma once

#include <string>
#include <vector>

#include "CCellGrid.h"
#include "TerminalEvent.h"
#include "platform/dialog/WindowSystem.h"

// The help page on a terminal, where no browser may be: the page's text in
// a window over the whole height of the screen, its lines wrapped to the
// width there is whenever it is drawn, scrolled by the arrows, PageUp and
// PageDown, Home and End and the wheel; Esc, Enter or Ctrl+C close it.
class CTerminalHelpPager {
public:
    explicit CTerminalHelpPager(CCellGrid& grid) : m_grid(grid) {}

    // Reads the page at `path`: Shown once it is ready to show, else why
    // it cannot be.
    IWindowSystem::HelpText Open(const CString& path);
    bool IsClosed() const { return m_closed; }
    void HandleEvent(const TerminalEvent& event);
    void Paint() const;

private:
    struct Places {
        CellRect box;
        CellRect text;
        std::vector<std::u32string> wrapped;
    };
    Places Place() const;

    CCellGrid& m_grid;
    std::u32string m_title;
    std::vector<std::u32string> m_lines;
    int m_top = 0;
    bool m_closed = false;
};
