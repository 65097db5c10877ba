#pragma once

#include <functional>
#include <set>
#include <vector>

#include "WinTypes.h"
#include "platform/text/CString.h"

// The columns, rows and selection of a list view in report view. A stored
// list keeps each row's cell texts and the program's value; an owner-data
// list keeps only the number of rows and asks its owner for a cell's text
// each time it is wanted (only for the rows drawn or read). One row at a
// time is selected, unless the list was made for several (a list view
// without LVS_SINGLESEL); one row has the focus (the keys move on from it).
//
// Every change of the selection is told as one state change per row, first
// the rows that lost it, then the rows that have it, for the dialog's
// LVN_ITEMCHANGED; the focus alone is never told.
class CListModel {
public:
    using OwnerText = std::function<CString(int row, int column)>;
    struct Column {
        CString heading;
        int format = 0;  // LVCFMT_*
        int width = -1;  // in pixels, -1 the heading's
    };
    struct StateChange {
        int row = -1;
        UINT newState = 0;
        UINT oldState = 0;
    };
    using StateChanges = std::vector<StateChange>;

    explicit CListModel(bool ownerData, bool multiple = false) : m_ownerData(ownerData), m_multiple(multiple) {}

    bool OwnerData() const { return m_ownerData; }
    // Whether several rows may be selected at once.
    bool Multiple() const { return m_multiple; }
    void SetOwnerText(OwnerText ownerText) { m_ownerText = std::move(ownerText); }

    // The column's index: before `column`, at the end when beyond it. The
    // cells of stored rows move along with their columns.
    int InsertColumn(int column, const Column& description);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const Column& ColumnAt(int column) const { return m_columns[static_cast<std::size_t>(column)]; }

    int RowCount() const { return m_ownerData ? m_ownerRows : static_cast<int>(m_rows.size()); }
    bool HasRow(int row) const { return row >= 0 && row < RowCount(); }
    // A stored row before `row` (at the end when beyond it): its index, or -1
    // for an owner-data list. The selection and focus stay on their rows.
    int InsertRow(int row, const CString& text, LPARAM data);
    // False for an owner-data list, or a cell that is not there.
    bool SetText(int row, int column, const CString& text);
    bool SetRowData(int row, LPARAM data);
    LPARAM RowData(int row) const;
    // The text of a cell: the stored one, or the owner's; empty out of range.
    CString Text(int row, int column) const;
    // Forgets every row and the selection with them, without telling.
    void Clear();
    // The number of rows of an owner-data list: rows past the new end go,
    // new ones are added at the end, so that the others keep their
    // selection; a selected row that goes is told in `changes`.
    bool SetRowCount(int count, StateChanges& changes);

    // The first selected row, or -1.
    int SelectedRow() const { return m_selected.empty() ? -1 : *m_selected.begin(); }
    int SelectedCount() const { return static_cast<int>(m_selected.size()); }
    bool IsSelected(int row) const { return m_selected.contains(row); }
    int FocusedRow() const { return m_focused; }
    // LVM_GETNEXTITEM: the first row after `start` (-1: from the top) that
    // has the states of `flags` (LVNI_*), or -1.
    int NextItem(int start, int flags) const;
    // LVM_SETITEMSTATE for the states of `mask` (LVIS_SELECTED,
    // LVIS_FOCUSED); row -1 stands for every row: it clears the selection,
    // or in a list of several selects them all. Selecting a row of a
    // single-select list moves the selection there; in a list of several
    // the row joins the others. False for a row that is not there.
    bool SetItemState(int row, UINT state, UINT mask, StateChanges& changes);
    UINT ItemState(int row, UINT mask) const;
    // The user moved the selection to the one row `selected` and the focus
    // (-1: none).
    void SetUserState(int selected, int focused, StateChanges& changes);
    // In a list of several, the user selected (or unselected) the rows from
    // `first` to `last`, leaving the others as they are; false in a
    // single-select list.
    bool SetUserRows(int first, int last, bool selected, StateChanges& changes);
    void SetUserFocus(int focused) { m_focused = HasRow(focused) ? focused : -1; }

    // The row a paging key moves the selection to from `row` (-1: none), of
    // `rows`, when the rows from `top` on are shown and `page` of them fit
    // wholly: Home and End to the first and last row; PageDown first to the
    // last row wholly shown, then a page further, PageUp likewise upwards,
    // each keeping one row of the page before in view.
    enum class PageKey { Home, End, PageUp, PageDown };
    static int RowAfterKey(PageKey key, int row, int rows, int top, int page);

private:
    struct Row {
        std::vector<CString> cells;
        LPARAM data = 0;
    };

    // Makes `row` the only selected row (-1: none).
    void Select(int row, StateChanges& changes);
    void SetSelected(int row, bool selected, StateChanges& changes);

    bool m_ownerData;
    bool m_multiple;
    OwnerText m_ownerText;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    int m_ownerRows = 0;
    // The selected rows; at most one unless `m_multiple`. A set keeps a
    // large list's selection as small as what the user chose.
    std::set<int> m_selected;
    int m_focused = -1;
};
