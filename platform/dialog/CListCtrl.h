#pragma once

#include "CWnd.h"
#include "CommonControls.h"

// A list view in report view: columns with headings over rows of texts, one
// row selected at a time across its whole width, no grid, headings that can
// be clicked; several rows at once when its template leaves out
// LVS_SINGLESEL. A dialog binds it with DDX_Control, adds its columns in
// OnInitDialog (InsertColumn), then either stores rows in it (InsertItem,
// SetItemText) or, with LVS_OWNERDATA for a list of thousands, tells it only
// their number (SetItemCountEx) and answers LVN_GETDISPINFO with the text of
// each cell the list draws; after sorting or filtering its own rows the
// owner calls RedrawItems or Invalidate. The list tells its dialog, through
// WM_NOTIFY entries of the message map (OnNotifyMessage): LVN_COLUMNCLICK
// when a heading is clicked (the owner sorts), LVN_ITEMACTIVATE when Enter
// or a double click opens the selected row (Enter never reaches the
// dialog's default button while the list has the focus), LVN_ITEMCHANGED
// for each row that joins or leaves the selection. Arrows, PageUp,
// PageDown, Home and End move the selection (with Shift, in a list of
// several, draw it out); Tab leaves the list. Texts are code page 932.
class CListCtrl : public CWnd {
public:
    // Adds a column before column `column` (at the end when beyond it) with
    // its heading, alignment (LVCFMT_*) and width in pixels (-1: the
    // heading's width); its index. A column's index is also its cells'
    // subItem.
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);

    // Rows kept by the list. InsertItem puts a row with the first cell's
    // text before row `item` (at the end when beyond it); its index or -1.
    int InsertItem(int item, const char* text);
    BOOL SetItemText(int item, int subItem, const char* text);
    // A cell's text; for an owner-data list, the owner's answer.
    CString GetItemText(int item, int subItem) const;
    BOOL DeleteAllItems();
    int GetItemCount() const;
    // A value of the program's own kept with a stored row.
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;

    // The number of rows of an owner-data list. Rows that stay keep their
    // selection; the shown ones are asked for again.
    BOOL SetItemCountEx(int count);
    // Asks the owner again for the rows from `first` to `last` as they are
    // drawn next.
    BOOL RedrawItems(int first, int last);

    // The first row after `item` (-1: from the top) that matches `flags`
    // (LVNI_ALL, LVNI_FOCUSED, LVNI_SELECTED), or -1: with LVNI_SELECTED
    // from -1 on, the selected rows of a list of several in order.
    int GetNextItem(int item, int flags) const;
    int GetSelectedCount() const;
    // Sets the states of `mask` (LVIS_SELECTED, LVIS_FOCUSED) of row `item`
    // to those in `state`; row -1 means every row (to clear the selection,
    // or in a list of several to select them all). Selecting a row of a
    // list of several adds it to the others.
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    // Scrolls the row into view, if it is not already (entirely, unless
    // `partialOK`).
    BOOL EnsureVisible(int item, BOOL partialOK);
    // The first row shown and how many rows fit entirely.
    int GetTopIndex() const;
    int GetCountPerPage() const;
};
