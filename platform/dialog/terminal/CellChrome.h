#pragma once

#include <string>
#include <string_view>

#include "CCellGrid.h"

// The chrome of windows and controls drawn in cells. Every glyph is plain
// ASCII: box-drawing lines, bullets and check marks are East Asian Ambiguous
// width, which a terminal set up for CJK draws two cells wide and which would
// then tear every border and shift every column after it.
// Captions are UTF-8 here; a back end converts the system's code page 932
// text with MultiByteToUtf32 first or calls the grid's own writers.

// A caption as it shows: "&" marks the mnemonic and "&&" stands for "&".
std::u32string StripMnemonics(std::u32string_view text);

// A frame of '+' corners, '-' and '|' around the rectangle's edge, with an
// optional title in the top edge ("+- Title -----+").
void DrawBox(CCellGrid& grid, CellRect rect, std::u32string_view title, CellStyle style);

// "[x] caption" or "[ ] caption"; returns the column after it.
int DrawCheckBox(CCellGrid& grid, int column, int row, bool checked, std::u32string_view caption, CellStyle style);
// "(*) caption" or "( ) caption"; returns the column after it.
int DrawRadioButton(CCellGrid& grid, int column, int row, bool selected, std::u32string_view caption,
                    CellStyle style);
// "< OK >", centred in `width` cells when it is wider than the button needs;
// the default button shows as "<[OK]>" so that it is known without colour.
// Returns the column after it.
int DrawButton(CCellGrid& grid, int column, int row, int width, std::u32string_view caption, bool isDefault,
               CellStyle style);
// A bar of `width` cells between '[' and ']': '#' for the part done, '.' for
// the rest. `done` and `total` are clamped, so a count past the end shows full.
void DrawProgressBar(CCellGrid& grid, int column, int row, int width, long long done, long long total,
                     CellStyle style);
// The mark before the control or row that has the keyboard focus, '>' where
// it has it and a blank where not, so that moving the focus redraws one cell.
void DrawFocusMark(CCellGrid& grid, int column, int row, bool focused, CellStyle style);
// The closed combo box: its text in `width` cells ending in "[v]".
void DrawComboBox(CCellGrid& grid, int column, int row, int width, std::u32string_view text, CellStyle style);
// A vertical scroll bar of `height` cells: '^' and 'v' at the ends, '#' for
// the visible part of `total` lines from `first`, '|' elsewhere.
void DrawScrollBar(CCellGrid& grid, int column, int row, int height, long long first, long long visible,
                   long long total, CellStyle style);
