/*
 * Keeps a report list's columns and rows, with the selection and the focus as row indexes, apart
 * from any window or drawing. RowCount and HasRow hide whether rows are stored or merely counted,
 * and the methods that edit stored rows refuse an owner-data list. Select records a moved
 * selection in the caller's list of changes, while Clear and InsertRow adjust the indexes
 * silently. Each index is either -1 or an existing row, and whatever changes the rows must keep it
 * so.
 */
#include "CListModel.h"

#include <algorithm>

#include "CommonControls.h"

int CListModel::InsertColumn(int column, const Column& description)
{
    const int at = std::clamp(column, 0, ColumnCount());
    m_columns.insert(m_columns.begin() + at, description);
    for (Row& row : m_rows) {
        // A row holds cells only as far as its last text was set. With 2 cells, a column inserted
        // at 1 shifts the second, while one inserted at 2 needs nothing, as a missing cell reads
        // as empty.
        if (static_cast<std::size_t>(at) < row.cells.size())
            row.cells.insert(row.cells.begin() + at, CString());
    }
    return at;
}

int CListModel::InsertRow(int row, const CString& text, LPARAM data)
{
    if (m_ownerData)
        return -1;
    const int at = std::clamp(row, 0, RowCount());
    m_rows.insert(m_rows.begin() + at, Row{{text}, data});
    // With row 2 selected, inserting at 2 moves the selection to 3 and inserting at 3 leaves it.
    // An index of -1 is never shifted, since `at` is at least 0.
    if (m_selected >= at)
        ++m_selected;
    if (m_focused >= at)
        ++m_focused;
    return at;
}

bool CListModel::SetText(int row, int column, const CString& text)
{
    if (m_ownerData || !HasRow(row) || column < 0 || column >= ColumnCount())
        return false;
    std::vector<CString>& cells = m_rows[static_cast<std::size_t>(row)].cells;
    // Fills the gap with empty cells: a row with 1 cell grows to 4 when column 3 is set.
    if (static_cast<std::size_t>(column) >= cells.size())
        cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = text;
    return true;
}

bool CListModel::SetRowData(int row, LPARAM data)
{
    if (m_ownerData || !HasRow(row))
        return false;
    m_rows[static_cast<std::size_t>(row)].data = data;
    return true;
}

LPARAM CListModel::RowData(int row) const
{
    return !m_ownerData && HasRow(row) ? m_rows[static_cast<std::size_t>(row)].data : 0;
}

CString CListModel::Text(int row, int column) const
{
    if (!HasRow(row) || column < 0 || column >= ColumnCount())
        return {};
    // The range was checked above, so the owner is asked only for cells that exist.
    if (m_ownerData)
        return m_ownerText ? m_ownerText(row, column) : CString();
    const std::vector<CString>& cells = m_rows[static_cast<std::size_t>(row)].cells;
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : CString();
}

void CListModel::Clear()
{
    m_rows.clear();
    m_ownerRows = 0;
    m_selected = -1;
    m_focused = -1;
}

bool CListModel::SetRowCount(int count, StateChanges& changes)
{
    if (!m_ownerData)
        return false;
    m_ownerRows = std::max(count, 0);
    // With a new count of 5, a selection on row 5 is dropped and told, and one on row 4 stays.
    if (m_selected >= m_ownerRows) {
        changes.push_back({m_selected, 0, LVIS_SELECTED});
        m_selected = -1;
    }
    if (m_focused >= m_ownerRows)
        m_focused = -1;
    return true;
}

int CListModel::NextItem(int start, int flags) const
{
    const int first = std::max(start + 1, 0);
    // With neither state asked for, every row matches and the next one is the answer.
    if ((flags & (LVNI_SELECTED | LVNI_FOCUSED)) == 0)
        return first < RowCount() ? first : -1;
    // With one row selected at most, the candidates are that row and the
    // focused one.
    for (const int row : {std::min(m_selected, m_focused), std::max(m_selected, m_focused)}) {
        // This also passes over -1, because `first` is never negative.
        if (row < first)
            continue;
        // Both flags together need one row that is selected and focused. The lower candidate is
        // tried first, so with row 3 focused, row 7 selected and start 3, LVNI_SELECTED skips 3
        // and returns 7.
        const bool matches = ((flags & LVNI_SELECTED) == 0 || row == m_selected) &&
                             ((flags & LVNI_FOCUSED) == 0 || row == m_focused);
        if (matches)
            return row;
    }
    return -1;
}

void CListModel::Select(int row, StateChanges& changes)
{
    // Selecting the same row again must add no change, or the dialog would be told of a move that
    // did not happen.
    if (row == m_selected)
        return;
    if (m_selected >= 0)
        changes.push_back({m_selected, 0, LVIS_SELECTED});
    if (row >= 0)
        changes.push_back({row, LVIS_SELECTED, 0});
    m_selected = row;
}

bool CListModel::SetItemState(int row, UINT state, UINT mask, StateChanges& changes)
{
    if (row < -1 || row >= RowCount())
        return false;
    // Row -1 leaves the focus alone, even when the mask names it.
    if ((mask & LVIS_FOCUSED) != 0 && row >= 0) {
        if ((state & LVIS_FOCUSED) != 0)
            m_focused = row;
        else if (m_focused == row)
            m_focused = -1;
    }
    if ((mask & LVIS_SELECTED) != 0) {
        if (row < 0) {
            // One row at a time: only clearing applies to every row.
            if ((state & LVIS_SELECTED) == 0)
                Select(-1, changes);
        } else if ((state & LVIS_SELECTED) != 0) {
            // The row selected before is deselected within this call, which keeps the selection to
            // one row.
            Select(row, changes);
        } else if (m_selected == row) {
            // Reached only for the selected row; clearing any other must not drop the selection.
            Select(-1, changes);
        }
    }
    return true;
}

UINT CListModel::ItemState(int row, UINT mask) const
{
    UINT state = 0;
    if (row >= 0 && row == m_selected)
        state |= LVIS_SELECTED;
    if (row >= 0 && row == m_focused)
        state |= LVIS_FOCUSED;
    return state & mask;
}

void CListModel::SetUserState(int selected, int focused, StateChanges& changes)
{
    Select(HasRow(selected) ? selected : -1, changes);
    m_focused = HasRow(focused) ? focused : -1;
}

// Works from numbers alone and changes nothing; the caller applies the result and scrolls.
int CListModel::RowAfterKey(PageKey key, int row, int rows, int top, int page)
{
    if (rows <= 0)
        return -1;
    // A list too low for one whole row counts as a page of 1, which keeps the step below from
    // turning negative.
    page = std::max(page, 1);
    switch (key) {
    case PageKey::Home: return 0;
    case PageKey::End: return rows - 1;
    case PageKey::PageDown: {
        const int bottom = std::min(top + page - 1, rows - 1);
        // With top 10 and page 5 of 100 rows, row 12 goes to 14, the last one wholly shown, and
        // row 14 goes on to 18.
        const int target = row < bottom ? bottom : std::min(row + page - 1, rows - 1);
        return std::max(target, 0);
    }
    // With top 10 and page 5, row 12 goes to 10 and row 10 to 6. Row 2 at the top stops at 0, as
    // does -1.
    case PageKey::PageUp: return row > top ? top : std::max(row - (page - 1), 0);
    }
    return row;
}
