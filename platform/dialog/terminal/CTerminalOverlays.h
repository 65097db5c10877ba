#pragma once

#include <vector>

#include "CCellGrid.h"
#include "TerminalEvent.h"
#include "TerminalOverlay.h"
#include "platform/dialog/WindowSystem.h"

class CTerminalWindows;
struct TerminalWindow;

// What the terminal back end draws over its windows and hands the keys and
// the mouse while it shows: the message boxes and menus, one over another,
// and a combo box's open list over its dialog. Each is placed by the same
// rule for drawing and for the mouse, so that a click lands on what was
// drawn there.
class CTerminalOverlays {
public:
    CTerminalOverlays(CCellGrid& grid, CTerminalWindows& windows, const WindowSystemCallbacks& callbacks)
        : m_grid(grid), m_windows(windows), m_callbacks(callbacks)
    {
    }
    CTerminalOverlays(const CTerminalOverlays&) = delete;
    CTerminalOverlays& operator=(const CTerminalOverlays&) = delete;

    // The box of a message box, owned by `owner`'s window, or of a menu of
    // `window` at a point of the screen in dialog units.
    static TerminalOverlay MessageBoxOf(HWND owner, const MessageBoxRequest& box);
    static TerminalOverlay MenuOf(HWND window, std::span<const MenuItem> items, POINT screenPoint);

    // The boxes showing, the last on top; a box lives with its caller's
    // run and is shown from Push to Pop.
    void Push(TerminalOverlay& overlay) { m_stack.push_back(&overlay); }
    void Pop() { m_stack.pop_back(); }
    TerminalOverlay* Top() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    // A key or the mouse for the box on top: its choice moves, or is made
    // (`chosen`). A message box offers its keys to the message filter first.
    void HandleKey(TerminalOverlay& overlay, const TerminalEvent& event);
    void HandleMouse(TerminalOverlay& overlay, const TerminalEvent& event);
    void Paint() const;

    // A combo box's list: opened by the keys or a click, it takes them
    // until an item is chosen or it closes.
    static void Drop(TerminalWindow& combo);
    void HandleDroppedKey(HWND combo, TerminalWindow& window, const TerminalEvent& event);
    bool HandleDroppedMouse(HWND combo, TerminalWindow& window, const TerminalEvent& event);
    void PaintDroppedList(const TerminalWindow& window, CellRect cells) const;

private:
    // Where a box and its choices lie on the grid.
    struct Places {
        CellRect box;
        std::vector<CellRect> choices;
    };
    Places Place(const TerminalOverlay& overlay) const;
    void PaintOne(const TerminalOverlay& overlay) const;
    void Choose(HWND combo, TerminalWindow& window, int item) const;

    CCellGrid& m_grid;
    CTerminalWindows& m_windows;
    const WindowSystemCallbacks& m_callbacks;
    std::vector<TerminalOverlay*> m_stack;
};
