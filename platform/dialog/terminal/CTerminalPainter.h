#pragma once

#include "CCellGrid.h"
#include "TerminalWindow.h"

class CTerminalOverlays;
class CTerminalWindows;

// Draws the terminal back end's windows into its grid from their records:
// each shown dialog framed where the table of windows puts it, over the
// dialogs made before it, its controls in ASCII chrome with the focus mark
// before the focused one, and a combo box's open list over the rest.
class CTerminalPainter {
public:
    CTerminalPainter(CCellGrid& grid, const CTerminalWindows& windows, const CTerminalOverlays& overlays)
        : m_grid(grid), m_windows(windows), m_overlays(overlays)
    {
    }

    void PaintDialogs() const;
    // The colours the terminal shows (0: none), for the pictures.
    void SetColours(int colours) { m_colours = colours; }

private:
    void PaintDialog(HWND dialog, const TerminalWindow& window) const;
    void PaintControl(HWND control, const TerminalWindow& window, CellRect cells) const;
    void PaintList(const TerminalWindow& window, CellRect cells) const;

    CCellGrid& m_grid;
    const CTerminalWindows& m_windows;
    const CTerminalOverlays& m_overlays;
    int m_colours = 0;
};
