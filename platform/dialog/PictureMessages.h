#pragma once

#include <cstdint>

#include "WinTypes.h"

// The vocabulary of the framework's cell picture (CPictureCtrl): a grid of
// cells, each of a style the program gives (a colour for the desktop, a
// letter for a terminal without colours), some of them marked, one under the
// cursor. Messages, notification codes and the records they carry.

// A colour as 0x00BBGGRR, as the window system writes colours.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return COLORREF{red} | COLORREF{green} << 8 | COLORREF{blue} << 16;
}
constexpr std::uint8_t GetRValue(COLORREF colour) { return static_cast<std::uint8_t>(colour); }
constexpr std::uint8_t GetGValue(COLORREF colour) { return static_cast<std::uint8_t>(colour >> 8); }
constexpr std::uint8_t GetBValue(COLORREF colour) { return static_cast<std::uint8_t>(colour >> 16); }

// How cells of one value are drawn: in `colour` as a square, or as a block
// of it in a terminal with colours; as `letter` in one without.
struct PictureCellStyle {
    COLORREF colour = 0;
    char letter = '?';
};

// Marks a cell may carry beside its value, as bits.
inline constexpr std::uint8_t kPictureMarkPage = 0x01;     // the place shown elsewhere
inline constexpr std::uint8_t kPictureMarkChain = 0x02;    // a chosen set of cells
inline constexpr std::uint8_t kPictureMarkFinding = 0x04;  // a chosen single place

// PCM_SETCELLS: a value (an index into the styles) for each cell, row after
// row, `columns` to a row; marks for each cell, or none.
struct PICTURECELLS {
    int columns = 0;
    int count = 0;
    const std::uint8_t* values = nullptr;
    const std::uint8_t* marks = nullptr;
};

// Messages.
inline constexpr UINT PCM_FIRST = 0x1200;
inline constexpr UINT PCM_SETSTYLES = PCM_FIRST + 0;       // wParam the count, lParam const PictureCellStyle*
inline constexpr UINT PCM_SETCELLS = PCM_FIRST + 1;        // lParam const PICTURECELLS*; the cursor stays on its cell if it still exists
inline constexpr UINT PCM_SETMARKS = PCM_FIRST + 2;        // wParam the count, lParam const uint8_t* (cells beyond: unmarked)
inline constexpr UINT PCM_SETCURSOR = PCM_FIRST + 3;       // wParam the cell (-1: none); the previous one
inline constexpr UINT PCM_GETCURSOR = PCM_FIRST + 4;
inline constexpr UINT PCM_SETDESCRIPTION = PCM_FIRST + 5;  // lParam const char*: what the cursor's cell holds, for screen readers
inline constexpr UINT PCM_GETCAPACITY = PCM_FIRST + 6;     // lParam POINT*: the columns (x) and rows (y) that fit; FALSE when unknown
inline constexpr UINT PCM_LAST = PCM_GETCAPACITY;

// Notifications (NMHDR::code of WM_NOTIFY), each with an NMPICTURE.
inline constexpr UINT PCN_FIRST = 0u - 1500u;
inline constexpr UINT PCN_POINTED = PCN_FIRST - 1;    // the user put the cursor on `cell` (the mouse, the arrows)
inline constexpr UINT PCN_ACTIVATED = PCN_FIRST - 2;  // a click or Enter on `cell`
inline constexpr UINT PCN_RESIZED = PCN_FIRST - 3;    // the cells that fit changed: the owner lays its grid out again

struct NMPICTURE {
    NMHDR hdr;
    int cell = -1;
};
