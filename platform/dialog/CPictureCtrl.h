#pragma once

#include <cstdint>
#include <span>

#include "CWnd.h"
#include "PictureMessages.h"

// A picture of cells: a grid of squares on the desktop, of coloured blocks
// (or letters, without colours) in a terminal. The program gives the styles
// of the values once (SetStyles), asks how many cells fit (GetCapacity) and
// sets the cells for that (SetCells), with marks on some. The user points at
// a cell with the mouse or the arrows (PCN_POINTED, with the cell) and opens
// it with a click or Enter (PCN_ACTIVATED); the picture says when another
// number of cells fits (PCN_RESIZED). Screen readers read the picture's name
// (its template text, or the label before it) and, as its description, the
// text the program gives for the cell under the cursor (SetDescription).
class CPictureCtrl : public CWnd {
public:
    void SetStyles(std::span<const PictureCellStyle> styles);
    // `marks` may be empty.
    void SetCells(int columns, std::span<const std::uint8_t> values, std::span<const std::uint8_t> marks);
    void SetMarks(std::span<const std::uint8_t> marks);
    int SetCursor(int cell);
    int GetCursor() const;
    void SetDescription(const char* text);
    // False when the back end does not know yet (the window is not laid out).
    bool GetCapacity(int& columns, int& rows) const;
};
