#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "CCellGrid.h"
#include "TerminalWindow.h"

// The table of the terminal back end's windows: one record per window it
// made, found from its handle in constant time; the dialogs in the order
// they were made, later ones drawn over earlier; the focus; and where each
// window lies on the grid, its dialog laid out in cells for the grid's size
// and centred over its owner. Drawing, the keys and the mouse all place
// things through it, so that a click lands on what was drawn there.
class CTerminalWindows {
public:
    explicit CTerminalWindows(const CCellGrid& grid) : m_grid(grid) {}
    CTerminalWindows(const CTerminalWindows&) = delete;
    CTerminalWindows& operator=(const CTerminalWindows&) = delete;

    // A new record and the handle that finds it; a dialog joins the top.
    HWND Add(const TerminalWindow& window);
    // Forgets a window's record; the focus goes with a window that had it.
    void Erase(HWND window);
    TerminalWindow* Find(HWND window);
    const TerminalWindow* Find(HWND window) const;
    const std::vector<HWND>& Dialogs() const { return m_dialogs; }
    // The shown dialog on top, which takes the keys; null when none shows.
    HWND ActiveDialog() const;

    HWND Focus() const { return m_focus; }
    // Focus that arrives in a field puts the caret after its text.
    void SetFocus(HWND window);
    // A dialog that becomes active takes the keys: its focus goes back
    // where it was, or to its first tab stop.
    void Activate(HWND dialog);
    // After a window went, the focus goes back to the window below.
    void ReturnFocus();
    // A window's text as the program sets it; a field's caret after it.
    void SetText(HWND window, const CString& text);
    // What a window shows: a drop-down list's field its selected item.
    CString ShownText(HWND window) const;

    // Lays a dialog's controls out in cells for the grid's size, or every
    // dialog's.
    void LayOut(HWND dialog);
    void LayOutAll();
    // Where a dialog's frame lies on the grid; where a control is drawn on
    // it (without its focus mark); the cells a control's text may reach.
    CellRect FrameOf(HWND dialog) const;
    CellRect CellsOf(HWND control) const;
    CellRect RoomOf(HWND control) const;
    static bool Contains(CellRect rect, int column, int row)
    {
        return column >= rect.left && column < rect.Right() && row >= rect.top && row < rect.Bottom();
    }
    // The control that takes a click at a cell of `dialog`, or null.
    HWND ControlAt(HWND dialog, int column, int row) const;

    // A list: its inside (within its border), its columns' widths in cells,
    // where its heading of `column` and its row `row` are drawn (empty where
    // they are not shown) and the rows it shows at once, at least one.
    CellRect ListInside(const TerminalWindow& window, CellRect cells) const;
    std::vector<int> ListColumnCells(const TerminalWindow& window) const;
    CellRect ListHeadingCells(HWND list, int column) const;
    CellRect ListRowCells(HWND list, int row) const;
    int RowsShown(HWND list) const;
    // Scrolls a list so that `row` shows; false for a window that is none.
    bool EnsureRowVisible(HWND list, int row);
    // The open list of a combo box below its field, and its first item shown.
    CellRect DroppedListCells(const TerminalWindow& window, CellRect cells, int& first) const;

    // Scrolls a multi-line edit so that its selection shows.
    void KeepSelectionInView(HWND control);
    // Scrolls a pane so that the line and column of its caret show.
    void KeepCaretInView(HWND control);
    // A scrolling edit that is no tab stop but whose text its pane cannot
    // show whole: only keys can scroll it here, so Tab must reach it.
    bool WantsTabStop(HWND control) const;

private:
    const CCellGrid& m_grid;
    std::uintptr_t m_next = 0x1000;
    std::unordered_map<HWND, TerminalWindow> m_windows;
    std::vector<HWND> m_dialogs;
    HWND m_focus = nullptr;
};
