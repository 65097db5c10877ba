// The dialog manager's part that keeps the lists' state: the list view
// messages answered from the list's model, and the notifications of its
// selection and of the owner's texts.
#include <algorithm>
#include <array>
#include <cstring>

#include "CDialogManager.h"
#include "CommonControls.h"

namespace {

// Room for a cell's text from the owner: a file name of 255 characters in
// code page 932 and its terminator, with some to spare.
constexpr int kCellTextBytes = 1024;

int IntOf(WPARAM value)
{
    return static_cast<int>(static_cast<std::intptr_t>(value));
}

CString TextOf(const char* text)
{
    return CString(text != nullptr ? text : "");
}

// Cuts the text to the caller's room, keeping one byte for the terminator: "abcdef" with
// cchTextMax 4 stores "abc" and answers 3. With no buffer or no room nothing is written and the
// answer is 0.
LRESULT CopyCellText(const CString& text, LVITEM& cell)
{
    if (cell.pszText == nullptr || cell.cchTextMax <= 0)
        return 0;
    const auto length = std::min(text.Size(), static_cast<std::size_t>(cell.cchTextMax) - 1);
    std::memcpy(cell.pszText, text.GetString(), length);
    cell.pszText[length] = '\0';
    return static_cast<LRESULT>(length);
}

}  // namespace

LRESULT CDialogManager::AnswerListMessage(HWND control, CListModel& list, CControlModel& model, UINT message,
                                          WPARAM wParam, LPARAM lParam)
{
    using What = ControlChange::What;
    auto* item = reinterpret_cast<LVITEM*>(lParam);
    switch (message) {
    case LVM_GETITEMCOUNT: return list.RowCount();
    case LVM_GETITEM:
        if (item == nullptr || !list.HasRow(item->iItem))
            return FALSE;
        if ((item->mask & LVIF_PARAM) != 0)
            item->lParam = list.RowData(item->iItem);
        return TRUE;
    case LVM_SETITEM: {
        if (item == nullptr)
            return FALSE;
        bool done = true;
        if ((item->mask & LVIF_TEXT) != 0) {
            done = list.SetText(item->iItem, item->iSubItem, TextOf(item->pszText));
            if (done)
                Show(control, model, {What::Cells, item->iItem, item->iItem, item->iSubItem});
        }
        if ((item->mask & LVIF_PARAM) != 0)
            done = done && list.SetRowData(item->iItem, item->lParam);
        return done ? TRUE : FALSE;
    }
    case LVM_INSERTITEM: {
        if (item == nullptr)
            return -1;
        const CString text = (item->mask & LVIF_TEXT) != 0 ? TextOf(item->pszText) : CString();
        const int row = list.InsertRow(item->iItem, text, (item->mask & LVIF_PARAM) != 0 ? item->lParam : 0);
        if (row >= 0)
            Show(control, model, {What::RowsInserted, row, row});
        return row;
    }
    case LVM_DELETEALLITEMS:
        list.Clear();
        Show(control, model, {What::RowsReset});
        return TRUE;
    case LVM_GETNEXTITEM: return list.NextItem(IntOf(wParam), static_cast<int>(lParam));
    case LVM_GETSELECTEDCOUNT: return list.SelectedCount();
    case LVM_REDRAWITEMS:
        Show(control, model, {What::Cells, IntOf(wParam), static_cast<int>(lParam)});
        return TRUE;
    case LVM_INSERTCOLUMN: {
        const auto* column = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (column == nullptr)
            return -1;
        CListModel::Column description;
        if ((column->mask & LVCF_TEXT) != 0)
            description.heading = TextOf(column->pszText);
        description.format = (column->mask & LVCF_FMT) != 0 ? column->fmt : LVCFMT_LEFT;
        description.width = (column->mask & LVCF_WIDTH) != 0 && column->cx >= 0 ? column->cx : -1;
        const int at = list.InsertColumn(IntOf(wParam), description);
        Show(control, model, {What::ColumnInserted, at, at});
        return at;
    }
    case LVM_SETITEMSTATE: {
        CListModel::StateChanges changes;
        if (item == nullptr || !list.SetItemState(IntOf(wParam), item->state, item->stateMask, changes))
            return FALSE;
        Show(control, model, {What::Selection});
        NotifyStateChanges(control, list, changes);
        return TRUE;
    }
    case LVM_GETITEMSTATE: return static_cast<LRESULT>(list.ItemState(IntOf(wParam), static_cast<UINT>(lParam)));
    case LVM_GETITEMTEXT: return item != nullptr ? CopyCellText(list.Text(IntOf(wParam), item->iSubItem), *item) : 0;
    case LVM_SETITEMTEXT: {
        const int row = IntOf(wParam);
        if (item == nullptr || !list.SetText(row, item->iSubItem, TextOf(item->pszText)))
            return FALSE;
        Show(control, model, {What::Cells, row, row, item->iSubItem});
        return TRUE;
    }
    case LVM_SETITEMCOUNT: {
        const int before = list.RowCount();
        CListModel::StateChanges changes;
        if (!list.SetRowCount(IntOf(wParam), changes))
            return FALSE;
        const int after = list.RowCount();
        if (after < before)
            Show(control, model, {What::RowsRemoved, after, before - 1});
        else if (after > before)
            Show(control, model, {What::RowsInserted, before, after - 1});
        // The rows that stay may hold other texts now.
        Show(control, model, {What::Cells, 0, after - 1});
        NotifyStateChanges(control, list, changes);
        return TRUE;
    }
    default: return 0;
    }
}

// Sends one LVN_ITEMCHANGED per entry, with old and new state so that the dialog can tell a gain
// from a loss. Each caller fills its own list of changes, so a handler that alters the selection
// in reply starts a separate one and doesn't disturb this loop.
void CDialogManager::NotifyStateChanges(HWND control, const CListModel& list,
                                        const CListModel::StateChanges& changes) const
{
    for (const CListModel::StateChange& change : changes) {
        NMLISTVIEW info;
        info.hdr.code = LVN_ITEMCHANGED;
        info.iItem = change.row;
        info.uNewState = change.newState;
        info.uOldState = change.oldState;
        info.uChanged = LVIF_STATE;
        info.lParam = list.RowData(change.row);
        NotifyParent(control, info.hdr);
    }
}

// Gets a cell's text by sending LVN_GETDISPINFO to the dialog and reading the structure after the
// handler returns. The zeroed buffer makes an unanswered question, or a control without a dialog,
// come out as empty text.
CString CDialogManager::AskOwner(HWND control, int row, int column) const
{
    std::array<char, kCellTextBytes> buffer{};
    NMLVDISPINFO info;
    info.hdr.code = LVN_GETDISPINFO;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = kCellTextBytes;
    NotifyParent(control, info.hdr);
    // The owner copied the text into the buffer, or pointed at its own.
    const char* text = info.item.pszText;
    if (text == nullptr)
        return {};
    // The length is bounded for an owner that filled all 1024 bytes and left no terminator. A
    // pointer of the owner's own, handled below, has to be terminated and still valid once the
    // handler has returned.
    if (text == buffer.data())
        return CString(text, strnlen(text, buffer.size()));
    return CString(text);
}
