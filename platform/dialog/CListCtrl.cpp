/*
 * Turns each call on a list view into one LVM_ message to its window and the reply back into a
 * plain value; no rows, columns or selection are kept here. Row and column numbers travel in the
 * message's first parameter or inside an LVITEM, whose mask names the fields that count. The const
 * queries and the two insertions check for a window first and answer with a neutral value when
 * there is none, so they can be called before the control is bound.
 */
#include "CListCtrl.h"

#include <string>

#include "CDialogManager.h"
#include "WindowSystem.h"

namespace {

// Widens the number while it is still signed, so that -1 (every row, or the start of a search)
// arrives with all bits set and reads back as -1.
WPARAM RowParam(int item)
{
    return static_cast<WPARAM>(static_cast<std::intptr_t>(item));
}

}  // namespace

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width)
{
    LVCOLUMN description;
    // A negative width leaves LVCF_WIDTH out of the mask, so the -1 put in cx is not taken for a
    // width in pixels.
    description.mask = LVCF_FMT | LVCF_TEXT | (width >= 0 ? LVCF_WIDTH : 0);
    description.fmt = format;
    description.cx = width;
    // The structure serves for reading texts too and so holds a non-const pointer; a null heading
    // becomes an empty one.
    description.pszText = const_cast<char*>(heading != nullptr ? heading : "");
    if (m_hWnd == nullptr)
        return -1;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, RowParam(column), reinterpret_cast<LPARAM>(&description)));
}

int CListCtrl::GetColumnWidth(int column) const
{
    return m_hWnd != nullptr
               ? static_cast<int>(AfxSendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, RowParam(column), 0))
               : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, RowParam(column), width));
}

int CListCtrl::InsertItem(int item, const char* text)
{
    // Without a window the answer is -1, since 0 would be the index of a first row.
    if (m_hWnd == nullptr)
        return -1;
    LVITEM row;
    row.mask = LVIF_TEXT;
    row.iItem = item;
    row.pszText = const_cast<char*>(text != nullptr ? text : "");
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&row)));
}

// The row goes in the message parameter and only the column in the structure; a null text empties
// the cell.
BOOL CListCtrl::SetItemText(int item, int subItem, const char* text)
{
    LVITEM cell;
    cell.iSubItem = subItem;
    cell.pszText = const_cast<char*>(text != nullptr ? text : "");
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, RowParam(item), reinterpret_cast<LPARAM>(&cell)));
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    if (m_hWnd == nullptr)
        return {};
    // The list copies at most the buffer less its terminator: a text that
    // fills it may be longer, so the buffer grows until one does not.
    std::string buffer(256, '\0');
    for (;;) {
        LVITEM cell;
        cell.iSubItem = subItem;
        cell.pszText = buffer.data();
        cell.cchTextMax = static_cast<int>(buffer.size());
        const auto length = static_cast<std::size_t>(
            AfxSendMessage(m_hWnd, LVM_GETITEMTEXT, RowParam(item), reinterpret_cast<LPARAM>(&cell)));
        // From the first buffer of 256 a text of 254 bytes is returned; one of 255 fills it and
        // might have been cut, so it is fetched again with 512.
        if (length + 1 < buffer.size())
            return CString(buffer.data(), length);
        buffer.assign(buffer.size() * 2, '\0');
    }
}

BOOL CListCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}

int CListCtrl::GetItemCount() const
{
    return m_hWnd != nullptr ? static_cast<int>(AfxSendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    LVITEM row;
    // Only the value is named in the mask, so the row's text stays as it is.
    row.mask = LVIF_PARAM;
    row.iItem = item;
    row.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&row)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    if (m_hWnd == nullptr)
        return 0;
    LVITEM row;
    row.mask = LVIF_PARAM;
    row.iItem = item;
    AfxSendMessage(m_hWnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&row));
    return static_cast<DWORD_PTR>(row.lParam);
}

BOOL CListCtrl::SetItemCountEx(int count)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, RowParam(count)));
}

BOOL CListCtrl::RedrawItems(int first, int last)
{
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, RowParam(first), last));
}

int CListCtrl::GetNextItem(int item, int flags) const
{
    // -1 without a window ends a caller's loop over the selected rows just as the last row does; 0
    // would name a row.
    return m_hWnd != nullptr
               ? static_cast<int>(AfxSendMessage(m_hWnd, LVM_GETNEXTITEM, RowParam(item), flags))
               : -1;
}

int CListCtrl::GetSelectedCount() const
{
    return m_hWnd != nullptr ? static_cast<int>(AfxSendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    // The mask says which states to change and the state their new values: a state of 0 with
    // LVIS_SELECTED in the mask unselects the row and leaves its focus alone.
    LVITEM states;
    states.state = state;
    states.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, RowParam(item), reinterpret_cast<LPARAM>(&states)));
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    return m_hWnd != nullptr ? static_cast<UINT>(AfxSendMessage(m_hWnd, LVM_GETITEMSTATE,
                                                                                RowParam(item), static_cast<LPARAM>(mask)))
                             : 0;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK)
{
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, RowParam(item), partialOK));
}

int CListCtrl::GetTopIndex() const
{
    return m_hWnd != nullptr ? static_cast<int>(AfxSendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0)) : 0;
}

int CListCtrl::GetCountPerPage() const
{
    return m_hWnd != nullptr ? static_cast<int>(AfxSendMessage(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0)) : 0;
}
