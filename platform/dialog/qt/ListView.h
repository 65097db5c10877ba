#pragma once

#include <QTableView>

#include "ListModel.h"
#include "platform/dialog/CommonControls.h"

class WindowRecords;

// The window system's list view in report view, on a table view over a
// model of our own: whole rows selected one at a time, no grid, no row
// headings, clickable column headings. The keys move the selection as the
// window system's list does (Home and End to the first and last row, PageUp
// and PageDown first to the edge of the page, then a page further; Left and
// Right scroll sideways); Tab leaves it. Enter and a double click open the
// selected row. Everything the program hears goes to the dialog as
// WM_NOTIFY: a clicked heading, an opened row, a selection that moved, and,
// for an owner-data list, the text of each cell it draws.
class ListView final : public QTableView {
public:
    ListView(WindowRecords& records, bool ownerData, QWidget* parent);
    ~ListView() override;

    // The answer to a list view message (LVM_*).
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);

    // The selected row, or -1.
    int SelectedRow() const;
    // The rows the view shows, partly shown ones included: first and last,
    // or -1 and -2 when it shows none.
    std::pair<int, int> ShownRows() const;
    // Rows wholly shown at once, at least one.
    int RowsPerPage() const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void changeEvent(QEvent* event) override;

private:
    QString AskOwner(int row, int column) const;
    void Activate(int row);
    void NotifyStateChange(int row, UINT newState, UINT oldState);
    void FitRowHeight();
    void Settle() const;
    int TopRow() const;
    LRESULT InsertColumn(int column, const LVCOLUMN& description);
    LRESULT NextItem(int start, int flags) const;
    LRESULT SetItemState(int row, UINT state, UINT mask);
    LRESULT EnsureRowVisible(int row, bool partialOK);
    LRESULT CopyCellText(int row, LVITEM& cell) const;

    WindowRecords& m_records;
    ListModel m_model;
    // Set while the view goes: nothing is told to the dialog any more.
    bool m_closing = false;
};
