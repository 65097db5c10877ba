/*
 * Holds a list's columns, rows, selection and focus and works out what each message or key changes
 * in them. Selection and focus are row numbers, not links to rows, so whatever inserts or removes
 * rows has to adjust them too. Reported changes of the selection all pass through SetSelected,
 * which adds to the caller's list only when a row's state really changes. Inserting a row
 * renumbers the selection and Clear empties it, both without a report.
 */
#include "CListModel.h"

#include <algorithm>

#include "CommonControls.h"

int CListModel::InsertColumn(int column, const Column& description)
{
    const int at = std::clamp(column, 0, ColumnCount());
    m_columns.insert(m_columns.begin() + at, description);
    for (Row& row : m_rows) {
        // A row may hold fewer cells than there are columns, the rest reading as empty. A row with
        // one cell needs nothing for a column put in at 1; for one at 0 its cell moves to 1.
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
    // Rows from the insertion point on move down by one: with {1, 2, 5} selected, a row put in at
    // 2 gives {1, 3, 6}. The order is kept, so adding at the end is the right hint.
    std::set<int> moved;
    for (const int selected : m_selected)
        moved.insert(moved.end(), selected >= at ? selected + 1 : selected);
    m_selected = std::move(moved);
    if (m_focused >= at)
        ++m_focused;
    return at;
}

bool CListModel::SetText(int row, int column, const CString& text)
{
    if (m_ownerData || !HasRow(row) || column < 0 || column >= ColumnCount())
        return false;
    std::vector<CString>& cells = m_rows[static_cast<std::size_t>(row)].cells;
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
    // Calling an empty std::function would throw, so a list whose owner has not been set yet reads
    // as empty.
    if (m_ownerData)
        return m_ownerText ? m_ownerText(row, column) : CString();
    const std::vector<CString>& cells = m_rows[static_cast<std::size_t>(row)].cells;
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : CString();
}

void CListModel::Clear()
{
    m_rows.clear();
    m_ownerRows = 0;
    m_selected.clear();
    m_focused = -1;
}

bool CListModel::SetRowCount(int count, StateChanges& changes)
{
    if (!m_ownerData)
        return false;
    m_ownerRows = std::max(count, 0);
    // Goes from the highest row down and stops at the first that stays: with {1, 4, 7} selected
    // and a new count of 5, only 7 goes and is reported.
    while (!m_selected.empty() && *m_selected.rbegin() >= m_ownerRows)
        SetSelected(*m_selected.rbegin(), false, changes);
    if (m_focused >= m_ownerRows)
        m_focused = -1;
    return true;
}

int CListModel::NextItem(int start, int flags) const
{
    const int first = std::max(start + 1, 0);
    // With both flags a row must be selected and focused; with neither, the next row is the answer
    // if there is one.
    if ((flags & LVNI_SELECTED) != 0) {
        for (auto it = m_selected.lower_bound(first); it != m_selected.end(); ++it)
            if ((flags & LVNI_FOCUSED) == 0 || *it == m_focused)
                return *it;
        return -1;
    }
    if ((flags & LVNI_FOCUSED) != 0)
        return m_focused >= first ? m_focused : -1;
    return first < RowCount() ? first : -1;
}

void CListModel::SetSelected(int row, bool selected, StateChanges& changes)
{
    // The set itself tells whether anything changed, so selecting a selected row reports nothing.
    if (selected ? m_selected.insert(row).second : m_selected.erase(row) != 0)
        changes.push_back({row, selected ? LVIS_SELECTED : 0u, selected ? 0u : LVIS_SELECTED});
}

void CListModel::Select(int row, StateChanges& changes)
{
    const bool onlyThat = row >= 0 ? m_selected.size() == 1 && m_selected.contains(row) : m_selected.empty();
    if (onlyThat)
        return;
    // Loops over a copy, since SetSelected erases from m_selected and would invalidate the
    // iterator. From {2, 5}, selecting 5 reports only that 2 was lost; with -1 no row is spared.
    const std::set<int> before = m_selected;
    for (const int selected : before)
        if (selected != row)
            SetSelected(selected, false, changes);
    if (row >= 0)
        SetSelected(row, true, changes);
}

bool CListModel::SetItemState(int row, UINT state, UINT mask, StateChanges& changes)
{
    if (row < -1 || row >= RowCount())
        return false;
    // The focus belongs to one row, so row -1 leaves it unchanged; clearing it on a row that lacks
    // it does nothing either.
    if ((mask & LVIS_FOCUSED) != 0 && row >= 0) {
        if ((state & LVIS_FOCUSED) != 0)
            m_focused = row;
        else if (m_focused == row)
            m_focused = -1;
    }
    if ((mask & LVIS_SELECTED) == 0)
        return true;
    const bool selected = (state & LVIS_SELECTED) != 0;
    if (row < 0) {
        // Selecting every row of a single-select list changes nothing, yet still returns true.
        if (!selected)
            Select(-1, changes);
        else if (m_multiple)
            for (int each = 0; each < RowCount(); ++each)
                SetSelected(each, true, changes);
    } else if (selected && !m_multiple) {
        Select(row, changes);
    } else {
        SetSelected(row, selected, changes);
    }
    return true;
}

UINT CListModel::ItemState(int row, UINT mask) const
{
    UINT state = 0;
    if (row >= 0 && m_selected.contains(row))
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

bool CListModel::SetUserRows(int first, int last, bool selected, StateChanges& changes)
{
    if (!m_multiple)
        return false;
    // The ends may come in either order, as when a selection is drawn upwards. In an empty list
    // `to` is -1 and the loop does not run.
    const int from = std::max(std::min(first, last), 0);
    const int to = std::min(std::max(first, last), RowCount() - 1);
    for (int row = from; row <= to; ++row)
        SetSelected(row, selected, changes);
    return true;
}

// With 100 rows, 10 at the top and 5 to a page, PageDown goes from 12 to 14 and from 14 to 18;
// PageUp goes from 12 to 10 and from 10 to 6. From no row (-1), PageDown gives the last row shown.
int CListModel::RowAfterKey(PageKey key, int row, int rows, int top, int page)
{
    if (rows <= 0)
        return -1;
    page = std::max(page, 1);
    switch (key) {
    case PageKey::Home: return 0;
    case PageKey::End: return rows - 1;
    case PageKey::PageDown: {
        const int bottom = std::min(top + page - 1, rows - 1);
        const int target = row < bottom ? bottom : std::min(row + page - 1, rows - 1);
        return std::max(target, 0);
    }
    case PageKey::PageUp: return row > top ? top : std::max(row - (page - 1), 0);
    }
    return row;
}
