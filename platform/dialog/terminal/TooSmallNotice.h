#pragma once

#include "CCellGrid.h"

// The smallest terminal the windows are laid out for. Below it the main
// window's controls no longer reflow into the width without losing the dump
// or the buttons, so the screen says so instead of showing a window cut off,
// and shows the windows again as soon as the terminal is large enough.
constexpr int kSmallestColumns = 80;
constexpr int kSmallestRows = 24;

constexpr bool IsTooSmall(int columns, int rows)
{
    return columns < kSmallestColumns || rows < kSmallestRows;
}

// Clears the grid and writes in its middle that the terminal is too small,
// with its present size and the size needed, and how to close the window
// unseen; lines wider than the grid are broken to its width.
void DrawTooSmallNotice(CCellGrid& grid);
