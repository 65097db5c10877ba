#pragma once

#include "WinTypes.h"

// The vocabulary of the two common controls the framework makes beside the
// plain ones: the list view (report view) and the progress bar. Styles,
// messages, notification codes and the records they carry, with the values
// programs written against the window system expect. Texts are code page 932.

// List view styles. The framework's list is always a report view with one
// selected row, selected across the whole row; templates still say
// LVS_REPORT | LVS_SINGLESEL as they would for the window system.
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
// The owner keeps the rows; the list knows only their number and asks for
// the text of each cell it draws (LVN_GETDISPINFO).
inline constexpr DWORD LVS_OWNERDATA = 0x1000;

// Column formats: the alignment of a column's heading and cells.
inline constexpr int LVCFMT_LEFT = 0x0;
inline constexpr int LVCFMT_RIGHT = 0x1;
inline constexpr int LVCFMT_CENTER = 0x2;
inline constexpr int LVCFMT_JUSTIFYMASK = 0x3;

// Which members of an LVCOLUMN or LVITEM count.
inline constexpr UINT LVCF_FMT = 0x1;
inline constexpr UINT LVCF_WIDTH = 0x2;
inline constexpr UINT LVCF_TEXT = 0x4;
inline constexpr UINT LVIF_TEXT = 0x1;
inline constexpr UINT LVIF_STATE = 0x8;
inline constexpr UINT LVIF_PARAM = 0x4;

// Item states.
inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;

// GetNextItem's search: any row after the start, the focused one, the
// selected one.
inline constexpr int LVNI_ALL = 0x0;
inline constexpr int LVNI_FOCUSED = 0x1;
inline constexpr int LVNI_SELECTED = 0x2;

struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;  // pixels
    char* pszText = nullptr;
};

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    LPARAM lParam = 0;
};

// List view messages.
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETITEM = LVM_FIRST + 5;        // lParam LVITEM* (iItem, mask LVIF_PARAM)
inline constexpr UINT LVM_SETITEM = LVM_FIRST + 6;        // lParam LVITEM* (iItem, iSubItem, mask LVIF_TEXT, LVIF_PARAM)
inline constexpr UINT LVM_INSERTITEM = LVM_FIRST + 7;     // lParam LVITEM* (iItem, pszText, LVIF_PARAM's lParam); the new row's index or -1
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;   // wParam the row to start after (-1: the top), lParam LVNI_*
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19; // wParam the row, lParam TRUE when partly visible will do
inline constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;   // wParam the first row, lParam the last
inline constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 27;  // wParam the column, lParam LVCOLUMN*
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;  // wParam the column, lParam the width in pixels
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;  // wParam the row (-1: every row), lParam LVITEM* (state, stateMask)
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;  // wParam the row, lParam the mask
inline constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 45;   // wParam the row, lParam LVITEM* (iSubItem, pszText, cchTextMax)
inline constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 46;   // wParam the row, lParam LVITEM* (iSubItem, pszText)
inline constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;  // wParam the number of rows of an owner-data list
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;

// List view notifications (NMHDR::code of WM_NOTIFY).
inline constexpr UINT LVN_FIRST = 0u - 100u;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;   // NMLISTVIEW
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;   // NMLISTVIEW, iSubItem the column
inline constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;  // NMITEMACTIVATE
inline constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 50;  // NMLVDISPINFO

// LVN_ITEMCHANGED and LVN_COLUMNCLICK: the row (-1 for a heading), the
// column, and for a change the states before and after.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;  // LVIF_STATE for a change of state
    POINT ptAction;
    LPARAM lParam = 0;
};

// LVN_ITEMACTIVATE: the row that Enter or a double click activated.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};

// LVN_GETDISPINFO: the list wants the text of cell (item.iItem,
// item.iSubItem). The owner copies it, NUL-terminated, into item.pszText
// (item.cchTextMax bytes), or points item.pszText at a text of its own that
// lives until the next message.
struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};

// Progress bar messages.
inline constexpr UINT PBM_SETPOS = 0x0402;      // wParam the position; the previous one
inline constexpr UINT PBM_SETRANGE32 = 0x0406;  // wParam low, lParam high
inline constexpr UINT PBM_GETRANGE = 0x0407;    // wParam TRUE for low, FALSE for high; lParam PBRANGE* or 0
inline constexpr UINT PBM_GETPOS = 0x0408;

struct PBRANGE {
    int iLow = 0;
    int iHigh = 0;
};
